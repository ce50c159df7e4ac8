#pragma once
#include <filesystem>
#include <optional>

namespace tp::app {

// Where the game's scenes and prefabs are when --assets does not say: an
// installed game finds them beside its executable (so a moved prefix still
// works), a build-tree run in the source tree that the marker file beside the
// executable names. No path of the build machine is compiled in.
class AssetsDirectory {
public:
    struct Places {
        std::optional<std::filesystem::path> environment;  // TRAILPARK_ASSETS
        std::filesystem::path executableDir;                // empty when unknown
        std::filesystem::path workingDir;
        std::optional<std::filesystem::path> buildTree;  // what the marker names
    };
    // Tried in this order: the environment, the install layout beside the
    // executable, ./assets, the build tree's. When none holds a scene list the
    // install layout is the answer, so the load error names that place.
    static std::filesystem::path find(const Places& places);
    static std::filesystem::path forThisProcess();
    // The assets of an install, relative to its executable's directory.
    static std::filesystem::path installedRelative();
    // The file beside a build tree's executable whose one line names the
    // source tree's assets; the build writes it, an install leaves it out.
    static constexpr const char* kBuildTreeMarker = "trailpark-assets";
    static std::optional<std::filesystem::path> readMarker(const std::filesystem::path& executableDir);
};

}  // namespace tp::app
