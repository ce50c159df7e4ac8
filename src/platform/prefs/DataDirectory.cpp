#include "platform/prefs/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "platform/Log.h"

namespace tp {
namespace {

std::filesystem::path environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path defaultPath() {
    auto home = environmentPath("HOME");
    auto underHome = home.empty() ? std::filesystem::path() : home / ".local" / "share" / "trailpark";
    // Relative values are invalid by the XDG rules and are ignored.
    auto xdg = environmentPath("XDG_DATA_HOME");
    if (xdg.is_absolute()) {
        auto dir = xdg / "trailpark";
        // Progress saved before XDG_DATA_HOME was set stays in use while the
        // new place does not exist.
        std::error_code ec;
        if (!underHome.empty() && !std::filesystem::exists(dir, ec) && std::filesystem::is_directory(underHome, ec) &&
            !std::filesystem::is_empty(underHome, ec)) {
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
    std::filesystem::path dir = override ? std::move(*override) : defaultPath();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::error("Data directory " + dir.string() + " cannot be created: " + ec.message());
    return dir;
}

}  // namespace tp
