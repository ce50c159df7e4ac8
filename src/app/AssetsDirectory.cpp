/*
 * Decides which directory the game loads its assets from. forThisProcess collects the candidate
 * places from the environment, the running executable and the working directory, and find picks
 * one. Apart from the environment's choice, a candidate counts only if it holds build.json.
 */
#include "app/AssetsDirectory.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#ifndef TRAILPARK_INSTALLED_ASSETS
// The build may define another path. An absolute one replaces the executable's directory when the
// two are joined.
#define TRAILPARK_INSTALLED_ASSETS "../share/trailpark"
#endif

namespace tp::app {
namespace fs = std::filesystem;

namespace {
bool holdsScenes(const fs::path& dir) {
    std::error_code ec;
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    return fs::is_regular_file(dir / "build.json", ec);
}
}  // namespace

fs::path AssetsDirectory::installedRelative() { return TRAILPARK_INSTALLED_ASSETS; }

fs::path AssetsDirectory::find(const Places& places) {
    // Taken without looking for build.json, so a wrong setting is not silently replaced by another
    // directory.
    if (places.environment) return *places.environment;
    if (!places.executableDir.empty()) {
        // For example /opt/game/bin gives /opt/game/share/trailpark. The ".." is folded in the
        // text alone, without reading the disk.
        fs::path installed = (places.executableDir / installedRelative()).lexically_normal();
        if (holdsScenes(installed)) return installed;
    }
    if (holdsScenes(places.workingDir / "assets")) return "assets";
    if (places.buildTree && holdsScenes(*places.buildTree)) return *places.buildTree;
    if (places.executableDir.empty()) return "assets";
    // Nothing found: the load error then names where an install keeps them.
    return (places.executableDir / installedRelative()).lexically_normal();
}

std::optional<fs::path> AssetsDirectory::readMarker(const fs::path& executableDir) {
    std::ifstream in(executableDir / kBuildTreeMarker);
    std::string line;
    // A missing, empty or blank-first-line marker means there is no build tree.
    if (!in || !std::getline(in, line) || line.empty()) return std::nullopt;
    return fs::path(line);
}

fs::path AssetsDirectory::forThisProcess() {
    Places p;
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("TRAILPARK_ASSETS"); env && *env) p.environment = env;
    std::error_code ec;
    // Linux, as every desktop build; a symlink to the game resolves to the
    // real executable, so its install is still found.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // On failure the directory stays empty, which skips both the installed place and the marker.
    if (!ec) p.executableDir = exe.parent_path();
    p.workingDir = fs::current_path(ec);
    if (ec) p.workingDir = ".";
    if (!p.executableDir.empty()) p.buildTree = readMarker(p.executableDir);
    return find(p);
}

}  // namespace tp::app
