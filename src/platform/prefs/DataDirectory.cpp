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
    // Relative values are invalid by the XDG rules and are ignored.
    auto xdg = environmentPath("XDG_DATA_HOME");
    if (xdg.is_absolute()) return xdg / "trailpark";
    auto home = environmentPath("HOME");
    if (!home.empty()) return home / ".local" / "share" / "trailpark";
    Log::warning("Neither XDG_DATA_HOME nor HOME is set; keeping game data in ./trailpark");
    return "trailpark";
}

}  // namespace

std::filesystem::path DataDirectory::resolve(std::optional<std::filesystem::path> override) {
    std::filesystem::path dir = override ? std::move(*override) : defaultPath();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::error("Data directory " + dir.string() + " cannot be created: " + ec.message());
    return dir;
}

}  // namespace tp
