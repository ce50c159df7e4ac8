/*
 * Checks which folders UserDirectories chooses for pictures, screenshots and events. The
 * Environment carries the variables as optional values, so the tests pass made-up ones and leave
 * the process environment alone. Pictures come from user-dirs.dirs first and from the environment
 * second; screenshots build on the pictures folder and fall back to the data directory; events
 * follow the state home.
 */
#include "app/UserDirectories.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/TempDir.h"

namespace tp::app {
namespace {

namespace fs = std::filesystem;

// user-dirs.dirs as the desktop writes it, and as people edit it.
TEST(UserDirectories, ReadsThePicturesFolderLikeXdgUserDir) {
    TempDir root;
    const fs::path home = root.path() / "home", config = root.path() / "config";
    fs::create_directories(config);
    struct Case {
        const char* name;
        const char* file;  // nullptr: no user-dirs.dirs
        std::optional<std::string> fromEnv;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"home-relative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {}, home / "Bilder"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/pics\"\n", {}, fs::path("/srv/pics")},
        {"comments and blanks", "# XDG_PICTURES_DIR=\"$HOME/no\"\n\n  XDG_PICTURES_DIR=\"$HOME/Pictures\"  \n", {}, home / "Pictures"},
        {"escaped quote", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", {}, home / "My \"Pics\""},
        {"last one wins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", {}, home / "B"},
        {"turned off (the home folder)", "XDG_PICTURES_DIR=\"$HOME/\"\n", {}, std::nullopt},
        {"relative value is not a folder", "XDG_PICTURES_DIR=\"Pictures\"\n", {}, std::nullopt},
        {"unquoted value is not a folder", "XDG_PICTURES_DIR=$HOME/Pictures\n", {}, std::nullopt},
        {"no file, the environment", nullptr, std::string("/env/pics"), fs::path("/env/pics")},
        {"the file before the environment", "XDG_PICTURES_DIR=\"$HOME/P\"\n", std::string("/env/pics"), home / "P"},
        {"nothing set up", nullptr, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Without this, a case that has no file would read the one left by the case before.
        fs::remove(config / "user-dirs.dirs");
        if (c.file) std::ofstream(config / "user-dirs.dirs") << c.file;
        // The initialiser is positional: home, config home, the pictures folder from the
        // environment, state home.
        UserDirectories::Environment env{home.string(), config.string(), c.fromEnv, std::nullopt};
        EXPECT_EQ(UserDirectories::pictures(env), c.expected) << c.name;
    }
    // Without XDG_CONFIG_HOME the file is in ~/.config.
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(UserDirectories::pictures({home.string(), std::nullopt, std::nullopt, std::nullopt}), home / "Fotos");
    // A relative config home is treated as if it were not set, so the answer is again the file in
    // ~/.config.
    EXPECT_EQ(UserDirectories::pictures({home.string(), std::string("relative"), std::nullopt, std::nullopt}), home / "Fotos");
}

TEST(UserDirectories, ScreenshotsGoToPicturesOrElseTheDataDirectory) {
    TempDir root;
    const fs::path home = root.path() / "home", data = root.path() / "data";
    fs::create_directories(home / ".config");
    fs::create_directories(data);
    UserDirectories::Environment env{home.string(), std::nullopt, std::nullopt, std::nullopt};

    EXPECT_EQ(UserDirectories::screenshots(env, data), data) << "no pictures folder";

    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
    EXPECT_EQ(UserDirectories::screenshots(env, data), home / "Pictures/Trailpark");
    // The test never made Pictures, so screenshots() has to create the folder together with its
    // parent.
    EXPECT_TRUE(fs::is_directory(home / "Pictures/Trailpark"));

    // A pictures folder that cannot be made (a file is in the way).
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/blocked/Pictures\"\n";
    // A regular file in place of a parent folder makes the creation fail for every user, root
    // included, which removing permissions would not.
    std::ofstream(home / "blocked") << "a file";
    EXPECT_EQ(UserDirectories::screenshots(env, data), data);
}

}  // namespace
TEST(UserDirectories, EventsGoUnderTheStateHome) {
    using E = UserDirectories::Environment;
    // An absolute state home is used as it is, a relative one gives way to .local/state under the
    // home folder, and with neither variable the path is empty.
    EXPECT_EQ(UserDirectories::events(E{"/h", std::nullopt, std::nullopt, std::string("/s")}), fs::path("/s/trailpark/events"));
    EXPECT_EQ(UserDirectories::events(E{"/h", std::nullopt, std::nullopt, std::string("rel")}),
              fs::path("/h/.local/state/trailpark/events"));
    EXPECT_EQ(UserDirectories::events(E{std::nullopt, std::nullopt, std::nullopt, std::nullopt}), fs::path());
}

}  // namespace tp::app
