// The autoplays report what they played and always end: a stuck state within
// a bound of real time (game time stands still under a full-screen ad).
#include <gtest/gtest.h>

#include <sstream>

#include "app/Autoplay.h"
#include "app/FrontendAutoplay.h"
#include "app/Game.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "progress/ProgressKeys.h"

namespace {

tp::app::GameOptions options(const std::string& ads = "") {
    tp::app::GameOptions o;
    o.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/assets";
    o.persistentStore = false;
    o.adNetwork = ads;
    return o;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override { tp::Log::setEcho(false); }
    void TearDown() override { tp::Log::setEcho(true); }
};

TEST_F(AutoplayTest, AnAdThatNeverClosesEndsTheLevelsRunAsStuck) {
    tp::app::Game game(options("all watch=never"));
    std::ostringstream out;
    tp::app::Autoplay autoplay(game, out);
    EXPECT_FALSE(autoplay.playLevels(1, 2));
    EXPECT_NE(out.str().find("stuck: no result within"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("autoplay: stuck on level"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("levels completed"), std::string::npos) << out.str();
}

// From a data directory where fifteen levels are open, the menus autoplay
// plays the last two, once each, and says so.
TEST_F(AutoplayTest, TheMenusAutoplayReportsTheLevelsItPlayed) {
    tp::app::Game game(options());
    game.runtime().services().prefs().setInt(trailpark::keys::UnlockLevel, 14);
    std::ostringstream out;
    tp::app::FrontendAutoplay autoplay(game, out);
    EXPECT_TRUE(autoplay.run()) << out.str();
    EXPECT_EQ(count(out.str(), "level 16: completed"), 1u) << out.str();
    EXPECT_EQ(count(out.str(), ": completed in"), 2u) << out.str();
    EXPECT_NE(out.str().find("autoplay: 2 of 2 levels completed through the menus (levels 15 to 16)"), std::string::npos)
        << out.str();
}

}  // namespace
