/*
 * Builds a new Game for each question and reads the language it chose, so a changed environment
 * takes effect at the next call. SetUp() clears the variables that go before LANG, so the settings
 * of the machine cannot decide the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Game.h"
#include "platform/Services.h"

namespace tp::app {
namespace {

class GameLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(v);
        setenv("LANG", "de_DE.UTF-8", 1);
    }
    void TearDown() override { unsetenv("LANG"); }

    std::string languageOf(bool headless, const std::string& lang = "") {
        GameOptions o;
        o.headless = headless;
        o.persistentStore = false;
        o.language = lang;
        o.localeDir = std::string(TRAILPARK_BINARY_DIR) + "/locale";
        Game game(o);
        return game.runtime().services().words().language();
    }
};

TEST_F(GameLanguageTest, TheWindowFollowsTheSystemsLanguageAndHeadlessRunsNever) {
    EXPECT_EQ(languageOf(false), "de");
    EXPECT_EQ(languageOf(true), "en");
    EXPECT_EQ(languageOf(true, "ru"), "ru");
    EXPECT_EQ(languageOf(false, "fr"), "fr") << "--lang before the system's";
    setenv("LANGUAGE", "pt_BR:de", 1);
    EXPECT_EQ(languageOf(false), "pt_BR");
    // LANGUAGE still names pt_BR here: an unknown language given as an option ends in English and
    // not in the system's choice.
    EXPECT_EQ(languageOf(false, "xx"), "en") << "no such catalogue: English";
}

}  // namespace
}  // namespace tp::app
