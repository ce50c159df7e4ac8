/*
 * Checks how the assets folder is chosen from four candidate places, using trees built in a
 * temporary folder. The places are passed in as values, so neither the real environment nor the
 * real executable plays a part. A second test covers the marker file that supplies the build
 * tree's place.
 */
#include "app/AssetsDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/TempDir.h"

namespace tp::app {
namespace {

namespace fs = std::filesystem;

void makeAssets(const fs::path& dir) {
    fs::create_directories(dir);
    std::ofstream(dir / "build.json") << "{}";
}

// An installed tree (prefix/bin, prefix/share/trailpark), a source tree with
// ./assets, and a directory with neither.
TEST(AssetsDirectory, PrefersTheEnvironmentThenTheInstallThenTheWorkingDirectory) {
    TempDir root;
    const fs::path prefix = root.path() / "prefix", source = root.path() / "source", empty = root.path() / "empty";
    fs::create_directories(prefix / "bin");
    // Joined to bin and normalised, the relative path gives prefix/share/trailpark, the folder the
    // installed cases expect.
    makeAssets((prefix / "bin" / AssetsDirectory::installedRelative()).lexically_normal());
    fs::create_directories(source / "build");
    makeAssets(source / "assets");
    fs::create_directories(empty / "bin");

    struct Case {
        const char* name;
        AssetsDirectory::Places places;
        fs::path expected;
    };
    // The folder behind gone is never created, so its case shows that a built-in path is passed
    // over when nothing is there.
    const std::optional<fs::path> builtIn = source / "assets", gone = root.path() / "gone/assets";
    // Each row gives the environment's value, the executable's folder, the working directory and
    // the built-in path. "/from/env" is not created here: the environment's value is taken as it
    // stands.
    const Case cases[] = {
        {"environment wins", {fs::path("/from/env"), prefix / "bin", source, builtIn}, "/from/env"},
        {"installed, run from anywhere", {std::nullopt, prefix / "bin", empty, builtIn}, prefix / "share/trailpark"},
        {"installed, run from a source tree", {std::nullopt, prefix / "bin", source, builtIn}, prefix / "share/trailpark"},
        {"build tree, run from the source tree", {std::nullopt, source / "build", source, builtIn}, "assets"},
        {"build tree, run from elsewhere", {std::nullopt, source / "build", empty, builtIn}, *builtIn},
        {"a copied executable without its marker", {std::nullopt, empty / "bin", empty, std::nullopt}, empty / "share/trailpark"},
        {"executable unknown", {std::nullopt, fs::path(), empty, std::nullopt}, "assets"},
        {"nothing anywhere: the install's place", {std::nullopt, empty / "bin", empty, gone}, empty / "share/trailpark"},
    };
    for (const auto& c : cases) EXPECT_EQ(AssetsDirectory::find(c.places), c.expected) << c.name;
}

TEST(AssetsDirectory, TheMarkerBesideTheExecutableNamesTheBuildTreesAssets) {
    TempDir dir;
    EXPECT_FALSE(AssetsDirectory::readMarker(dir.path()));
    std::ofstream(dir.path() / AssetsDirectory::kBuildTreeMarker) << "/src/tree/assets\n";
    // The newline that ends the marker's line must not become part of the path.
    EXPECT_EQ(AssetsDirectory::readMarker(dir.path()), fs::path("/src/tree/assets"));
}

}  // namespace
}  // namespace tp::app
