#include "platform/prefs/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/Log.h"

namespace tp {
namespace {

std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable comes out as an empty path, so the code below tests empty() or
    // is_absolute() and no null pointer.
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

// A relative HOME would put the game's data wherever the game is started
// from: the account's own home folder is used instead, and the player told.
std::filesystem::path homeFolder() {
    auto home = environmentPath("HOME");
    if (home.is_absolute()) return home;
    const passwd* account = ::getpwuid(::getuid());
    std::filesystem::path fromAccount = account && account->pw_dir ? account->pw_dir : "";
    if (!home.empty() || !fromAccount.is_absolute()) {
        std::string said = home.empty() ? "HOME is not set" : "HOME is not an absolute path ('" + home.string() + "')";
        if (fromAccount.is_absolute()) Log::warning(said + "; using the account's home folder " + fromAccount.string());
        else return {};
    }
    return fromAccount.is_absolute() ? fromAccount : std::filesystem::path();
}

bool holdsAStore(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(dir / "prefs.sqlite", ec));
}

std::filesystem::path defaultPath() {
    auto home = homeFolder();
    auto underHome = home.empty() ? std::filesystem::path() : home / ".local" / "share" / "trailpark";
    // Relative values are invalid by the XDG rules and are ignored.
    auto xdg = environmentPath("XDG_DATA_HOME");
    if (xdg.is_absolute()) {
        auto dir = xdg / "trailpark";
        // Progress saved before XDG_DATA_HOME was set stays in use until the
        // new place holds a saved game of its own: a folder there that is empty
        // must not hide it.
        std::error_code ec;
        if (!underHome.empty() && !holdsAStore(dir) && holdsAStore(underHome)) {
            if (std::filesystem::exists(dir, ec))
                Log::warning("Game data stays in " + underHome.string() + ": " + dir.string() +
                             " holds no saved game (move the files there to use it)");
            else
                Log::info("Game data stays in " + underHome.string() + " (nothing in " + dir.string() + " yet)");
            return underHome;
        }
        return dir;
    }
    if (!underHome.empty()) return underHome;
    Log::warning("Neither XDG_DATA_HOME nor HOME is set; keeping game data in ./trailpark");
    return "trailpark";
}

}  // namespace

std::filesystem::path DataDirectory::locate(std::optional<std::filesystem::path> override) {
    return override ? std::move(*override) : defaultPath();
}

std::filesystem::path DataDirectory::resolve(std::optional<std::filesystem::path> override) {
    // defaultPath() runs only without an override, so an override reads no environment.
    std::filesystem::path dir = override ? std::move(*override) : defaultPath();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::error("Data directory " + dir.string() + " cannot be created: " + ec.message());
    return dir;
}

std::optional<std::string> DataDirectory::readOnly(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return std::nullopt;  // not a folder: the store says so
    // Permission bits say nothing to root or of a read-only disk: a probe does.
    const auto probe = dir / (".write-probe-" + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EROFS || errno == EACCES || errno == EPERM)
            return dir.string() + " is read-only (" + std::strerror(errno) + ")";
        return std::nullopt;  // a full disk and the like: the store reports and holds its writes
    }
    ::close(fd);
    ::unlink(probe.c_str());
    const auto store = dir / "prefs.sqlite";
    if (::access(store.c_str(), F_OK) == 0 && ::access(store.c_str(), W_OK) != 0)
        return store.string() + " is read-only (" + std::strerror(errno) + ")";
    return std::nullopt;
}

}  // namespace tp
