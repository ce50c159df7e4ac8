#include "platform/prefs/DataDirectory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/Log.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Puts XDG_DATA_HOME and HOME back as they were, whatever a case sets.
class EnvironmentGuard {
public:
    // Takes copies at once, since the text getenv points to may change with a later setenv.
    EnvironmentGuard() : xdg_(get("XDG_DATA_HOME")), home_(get("HOME")) {}
    ~EnvironmentGuard() {
        set("XDG_DATA_HOME", xdg_);
        set("HOME", home_);
    }
    // No value means the variable is removed, which differs from an empty text: that leaves it set
    // but empty.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }

private:
    static std::optional<std::string> get(const char* name) {
        const char* v = getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    std::optional<std::string> xdg_, home_;
};

TEST(DataDirectoryTest, PicksOverrideThenXdgThenHomeAndCreatesIt) {
    // mkdtemp writes the chosen name over the six X characters, so it needs a string it may
    // change.
    std::string pattern = (fs::temp_directory_path() / "tp-datadir-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;

    struct Case {
        const char* name;
        std::optional<fs::path> override;
        std::optional<std::string> xdg;
        fs::path expected;
    };
    // An override is used as given, while "trailpark" is appended to a base taken from the
    // environment. Nothing under root exists yet, so parent directories must be created too.
    const Case cases[] = {
        {"override wins", root / "given", (root / "xdg").string(), root / "given"},
        {"xdg", std::nullopt, (root / "xdg").string(), root / "xdg" / "trailpark"},
        {"relative xdg is ignored", std::nullopt, std::string("relative/xdg"), root / "home/.local/share/trailpark"},
        {"empty xdg is ignored", std::nullopt, std::string(), root / "home/.local/share/trailpark"},
        {"no xdg", std::nullopt, std::nullopt, root / "home/.local/share/trailpark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so every case starts from the real environment.
        EnvironmentGuard guard;
        EnvironmentGuard::set("XDG_DATA_HOME", c.xdg);
        EnvironmentGuard::set("HOME", (root / "home").string());
        fs::path got = DataDirectory::resolve(c.override);
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(fs::is_directory(got));
        // Three cases expect the same directory; without this, the later ones would find it
        // already made.
        fs::remove_all(got);
    }
    // Using the relative value would have left this directory in the working directory.
    EXPECT_FALSE(fs::exists("relative"));
    fs::remove_all(root);
}

// A game saved under $HOME/.local/share before XDG_DATA_HOME was set keeps
// its progress; once the XDG place exists it wins.
TEST(DataDirectoryTest, KeepsUsingTheOldPlaceUntilTheXdgOneExists) {
    std::string pattern = (fs::temp_directory_path() / "tp-datadir-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    EnvironmentGuard guard;
    EnvironmentGuard::set("HOME", (root / "home").string());
    EnvironmentGuard::set("XDG_DATA_HOME", (root / "xdg").string());
    const fs::path old = root / "home/.local/share/trailpark";

    fs::create_directories(old);
    EXPECT_EQ(DataDirectory::resolve(std::nullopt), root / "xdg/trailpark") << "an empty old place is not kept";
    fs::remove_all(root / "xdg");

    std::ofstream(old / "prefs.sqlite") << "saved";
    EXPECT_EQ(DataDirectory::resolve(std::nullopt), old);
    EXPECT_FALSE(fs::exists(root / "xdg/trailpark"));

    // An empty folder in the XDG place does not hide the saved game; one that
    // holds a store of its own wins.
    fs::create_directories(root / "xdg/trailpark");
    Log::clear();
    EXPECT_EQ(DataDirectory::resolve(std::nullopt), old);
    EXPECT_TRUE(Log::contains("holds no saved game")) << "the player is told why the old place is used";
    std::ofstream(root / "xdg/trailpark/prefs.sqlite") << "saved";
    EXPECT_EQ(DataDirectory::resolve(std::nullopt), root / "xdg/trailpark");
    fs::remove_all(root);
}

// A relative HOME would scatter the data wherever the game starts: the
// account's home folder is used, and the player told.
TEST(DataDirectoryTest, ARelativeHomeIsNotUsed) {
    std::string pattern = (fs::temp_directory_path() / "tp-datadir-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    EnvironmentGuard guard;
    // The XDG place keeps this test away from the account's real home folder.
    EnvironmentGuard::set("XDG_DATA_HOME", (root / "xdg").string());
    EnvironmentGuard::set("HOME", std::string("relative-home"));
    Log::clear();
    EXPECT_EQ(DataDirectory::resolve(std::nullopt), root / "xdg/trailpark");
    EXPECT_TRUE(Log::contains("HOME is not an absolute path ('relative-home'); using the account's home folder"));
    EXPECT_FALSE(fs::exists("relative-home"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace tp
