/*
 * Answers where the player's screenshots and the analytics events belong on a Linux desktop. The
 * environment is read once into a plain struct, and the lookups work from that struct, so they can
 * be given made-up values. A screenshot folder is sought in the desktop's configuration file, then
 * in the environment, and falls back to the data directory.
 */
#include "app/UserDirectories.h"

#include <cstdlib>
#include <system_error>

#include "platform/InputFile.h"
#include "platform/Log.h"

namespace tp::app {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> environment(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to nothing is treated as unset.
    return v && *v ? std::optional<std::string>(v) : std::nullopt;
}

// A value of user-dirs.dirs: "$HOME/rest" or "/absolute", in double quotes,
// with backslash escapes. Anything else is not a folder.
std::optional<fs::path> userDirValue(std::string_view quoted, const fs::path& home) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
    std::string value;
    // Walks the text between the quotes. A backslash is dropped and the next character taken as it
    // is, unless the backslash is the last one before the closing quote.
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 2 < quoted.size()) ++i;
        value += quoted[i];
    }
    if (value == "$HOME") return home;
    // Six characters, "$HOME/", are cut off, so "$HOME/Pics" with home /home/ann gives
    // /home/ann/Pics. An unknown home makes such a value useless.
    if (value.rfind("$HOME/", 0) == 0) return home.empty() ? std::nullopt : std::optional(home / value.substr(6));
    if (!value.empty() && value.front() == '/') return fs::path(value);
    return std::nullopt;
}

std::optional<fs::path> picturesFromFile(const fs::path& file, const fs::path& home) {
    InputFile in = InputFile::open(file, FileKind::Config);
    std::optional<fs::path> found;
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    // A line longer than any path is no assignment worth reading.
    InputFile::Line got;
    // A read failure ends the loop like the end of the file, and what was found up to then still
    // counts.
    while ((got = in.readLine(line, 8192)) != InputFile::Line::End && got != InputFile::Line::Failed) {
        if (got == InputFile::Line::TooLong) continue;
        size_t start = line.find_first_not_of(" \t");
        // The key must be the first thing after the indentation, which also rules out commented
        // lines.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string_view rest = std::string_view(line).substr(start + key.size());
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
        // The last assignment wins, as when the shell reads the file.
        if (auto v = userDirValue(rest, home)) found = v;
    }
    return found;
}

}  // namespace

UserDirectories::Environment UserDirectories::fromProcess() {
    return {environment("HOME"), environment("XDG_CONFIG_HOME"), environment("XDG_PICTURES_DIR"),
            environment("XDG_STATE_HOME")};
}

fs::path UserDirectories::events(const Environment& env) {
    // Relative values are invalid by the XDG rules and are ignored.
    if (env.stateHome && fs::path(*env.stateHome).is_absolute()) return fs::path(*env.stateHome) / "trailpark" / "events";
    // Reached when the state folder is unset or relative.
    if (env.home && fs::path(*env.home).is_absolute()) return fs::path(*env.home) / ".local" / "state" / "trailpark" / "events";
    return {};
}

std::optional<fs::path> UserDirectories::pictures(const Environment& env) {
    fs::path home = env.home ? fs::path(*env.home) : fs::path();
    // Relative values are invalid by the XDG rules and are ignored.
    fs::path config = env.configHome && fs::path(*env.configHome).is_absolute() ? fs::path(*env.configHome)
                      : !home.empty()                                          ? home / ".config"
                                                                               : fs::path();
    std::optional<fs::path> dir;
    if (!config.empty()) dir = picturesFromFile(config / "user-dirs.dirs", home);
    // The file has priority; the variable is a fallback for when it gave no usable folder.
    if (!dir && env.picturesFromEnv && fs::path(*env.picturesFromEnv).is_absolute()) dir = fs::path(*env.picturesFromEnv);
    if (!dir) return std::nullopt;
    // Appending an empty part gives both paths a trailing slash, so /home/ann and /home/ann/
    // compare as equal.
    auto asFolder = [](const fs::path& p) { return (p / "").lexically_normal(); };
    if (!home.empty() && asFolder(*dir) == asFolder(home)) return std::nullopt;
    return dir->lexically_normal();
}

fs::path UserDirectories::screenshots(const Environment& env, const fs::path& dataDir) {
    if (auto pics = pictures(env)) {
        fs::path dir = *pics / "Trailpark";
        std::error_code ec;
        fs::create_directories(dir, ec);
        // A folder that already exists is no error, so later calls return it as well.
        if (!ec) return dir;
        Log::warning("screenshots: " + dir.string() + " cannot be made (" + ec.message() +
                     "); keeping them in the data directory");
    }
    // With no data directory either, the working directory is used, so the result is never empty.
    return dataDir.empty() ? fs::path(".") : dataDir;
}

}  // namespace tp::app
