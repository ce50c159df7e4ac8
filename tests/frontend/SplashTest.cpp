/*
 * Runs the splash scene from its first frame to the level selection, and the loading counter on
 * its own. The stored GameStarter text decides the path: either the video starts at once, or the
 * consent panel holds everything until its button is pressed. Both paths then meet in the same
 * wait of four real seconds before the next scene. Preferences have to be set before the scene is
 * loaded, since the choice is made as it starts.
 */
#include "frontend/Splash.h"

#include "FrontendFixture.h"
#include "frontend/LoadingCounter.h"
#include "platform/Button.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "progress/ProgressKeys.h"

namespace {

using trailpark::Splash;

// The helpers look things up on each call, so after makeGame they reach the new game and not the
// one before it.
class SplashTest : public FrontendTest {
protected:
    Splash& splash() { return component<Splash>("Splash"); }
    tp::VideoPlayer& video() { return component<tp::VideoPlayer>("Video"); }
    bool handed(const std::string& event) { return game->analytics().wasHanded(event); }
};

// No value in stored means that the key is never written, which is a different case from a stored
// text.
struct StarterCase {
    std::optional<std::string> stored;
    bool firstRun;
};

TEST_F(SplashTest, OnlyTheExactTextTrueSkipsTheConsentPanel) {
    // The near misses differ from "true" only in case or in one blank, so a comparison that trims
    // or ignores case would fail here.
    const StarterCase cases[] = {{std::nullopt, true}, {"", true},      {"True", true},  {"TRUE", true},
                                 {"true ", true},      {" true", true}, {"false", true}, {"true", false}};
    for (const auto& c : cases) {
        // The quotes make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(c.stored ? "\"" + *c.stored + "\"" : std::string("absent"));
        // A new game for each case keeps the stored text and the analytics events of the last one
        // out of this one.
        makeGame();
        if (c.stored) prefs().setString(trailpark::keys::GameStarter, *c.stored);
        ASSERT_EQ(loadFixture("splash"), std::nullopt);
        rt().frame();
        EXPECT_EQ(shown("Canvas/Consent"), c.firstRun);
        EXPECT_EQ(video().isPlaying, !c.firstRun);
        EXPECT_EQ(handed("open_first"), c.firstRun);
        EXPECT_EQ(handed("game_start"), !c.firstRun);
    }
}

TEST_F(SplashTest, FirstRunWaitsForConsentThenStoresItAndGoesOn) {
    ASSERT_EQ(loadFixture("splash"), std::nullopt);
    // Ten seconds is well past the four-second wait, so a timer running behind the panel would
    // have shown itself by now.
    runSeconds(10);
    EXPECT_TRUE(shown("Canvas/Consent"));
    EXPECT_FALSE(video().isPlaying);
    EXPECT_EQ(splash().asyn, nullptr);

    // Pressed through the button and not by a call to Splash, so the scene's wiring is tested too.
    ASSERT_TRUE(component<tp::Button>("Canvas/Consent/Accept").click());
    EXPECT_EQ(prefs().getString(trailpark::keys::GameStarter), "true");
    EXPECT_FALSE(shown("Canvas/Consent"));
    EXPECT_TRUE(video().isPlaying);
    EXPECT_TRUE(component<tp::Tween>("Title").playing);
    // The wait counts from the click, not from the scene's start. The three extra frames let the
    // new scene become the active one.
    runSeconds(4.1);
    rt().runFrames(3);
    EXPECT_EQ(rt().world().activeScene().name, "LevelSelection");
}

TEST_F(SplashTest, TheSplashWaitIsRealTimeSoAFrozenTimeScaleDoesNotHoldIt) {
    prefs().setString(trailpark::keys::GameStarter, "true");
    ASSERT_EQ(loadFixture("splash"), std::nullopt);
    rt().setTimeScale(0);
    // 3.9 and then 4.2 seconds bracket the wait. Counted in scaled time it would never end at a
    // scale of 0.
    runSeconds(3.9);
    EXPECT_EQ(splash().asyn, nullptr);
    runSeconds(0.3);
    EXPECT_EQ(rt().world().activeScene().name, "LevelSelection");
}

TEST_F(SplashTest, PrivacyPolicyButtonWithoutAdsManagerDoesNothing) {
    ASSERT_EQ(loadFixture("splash"), std::nullopt);
    // The press itself is accepted. It opens no link and leaves the panel up, so consent can still
    // be given.
    ASSERT_TRUE(component<tp::Button>("Canvas/Consent/Policy").click());
    EXPECT_TRUE(rt().services().system().openedLinks.empty());
    EXPECT_TRUE(shown("Canvas/Consent"));
}

TEST_F(SplashTest, LoadingCounterCountsInPhysicsTimeFromZeroAndPastAHundred) {
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Overlay", "active": false, "components": [
        { "type": "Text" }, { "type": "LoadingCounter", "incrementvalue": 50, "loadingcounter": "Overlay" } ] } ] })"),
              std::nullopt);
    auto& counter = component<trailpark::LoadingCounter>("Overlay");
    // The 70 plays the part of a value left from an earlier showing. Turning the object on has to
    // clear it at once, before a frame runs.
    counter.loadingvalue = 70;
    object("Overlay").setShown(true);
    EXPECT_EQ(counter.loadingvalue, 0);
    // One physics step a frame after the first (which takes no time): a point
    // a step at 50 points a second; the label shows the value before the step.
    dynamic_cast<tp::ManualClock&>(rt().services().clock()).frameLength = 0.02;
    // Eleven frames make ten steps of 50 * 0.02 = 1 point, so the value is 10 and the label, one
    // step behind, says 9%.
    rt().runFrames(11);
    EXPECT_FLOAT_EQ(counter.loadingvalue, 10);
    EXPECT_EQ(component<tp::Text>("Overlay").text, "9%");
    // A hundred more steps give 110: the counter does not stop at 100.
    rt().runFrames(100);
    EXPECT_FLOAT_EQ(counter.loadingvalue, 110);
    EXPECT_EQ(component<tp::Text>("Overlay").text, "109%");
}

}  // namespace
