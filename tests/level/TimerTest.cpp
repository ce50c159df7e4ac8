/*
 * Checks the level countdown from its label to its end: running out freezes the vehicle, shows the
 * defeat panel, then the revive panel with its own digits, and finally asks for a rewarded ad.
 * Fakes stand in for the ad services, so a test can count the requests and call RevivePlayer or
 * NoThanks itself. Most tests shorten the countdown by writing timer().timer rather than waiting
 * it out. The fuel gauge, which drains on its own, is tested at the end.
 */
#include "LevelFixture.h"
#include "level/Fueltank.h"
#include "platform/Image.h"
#include "platform/Services.h"
#include "platform/World.h"

#include <limits>

using trailpark::Timer;

namespace {

struct FormatCase {
    float seconds;
    const char* shown;
};

class CountdownFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CountdownFormat, ShowsWholeMinutesAndTwoDigitSeconds) {
    EXPECT_EQ(Timer::format(GetParam().seconds), GetParam().shown);
}

// Fractions are cut, not rounded: 125.7 becomes 125, which is 2 minutes and 5 seconds. The top is
// 9999 * 60 + 59 = 599999 seconds, and anything above it, infinity included, shows the same text;
// negative values and NaN show zero.
INSTANTIATE_TEST_SUITE_P(Values, CountdownFormat,
                         ::testing::Values(FormatCase{125.7f, "2:05"}, FormatCase{59.9f, "0:59"},
                                           FormatCase{3600, "60:00"}, FormatCase{60, "1:00"}, FormatCase{0, "0:00"},
                                           FormatCase{0.4f, "0:00"}, FormatCase{599999, "9999:59"},
                                           FormatCase{std::numeric_limits<float>::max(), "9999:59"},
                                           FormatCase{std::numeric_limits<float>::infinity(), "9999:59"},
                                           FormatCase{std::numeric_limits<float>::quiet_NaN(), "0:00"},
                                           FormatCase{-3, "0:00"}));

class CountdownTest : public LevelTest {
protected:
    // The fakes are added before the arena starts. body is the first vehicle's and does not follow
    // a later change of vehicle.
    void SetUp() override {
        LevelTest::SetUp();
        trigger = &addFake<FakeRewardTrigger>("Trigger");
        ads = &addFake<FakeAdsManager>("Ads");
        startArena();
        body = vehicle()->findComponent<tp::Body>();
    }
    // Runs the countdown out and waits for the revive panel.
    void runOut() {
        // A tenth of a second is left and 0.2 are run, so the countdown ends here; the 1.5 that
        // follow take the defeat panel to the revive panel.
        timer().timer = 0.1f;
        runSeconds(0.2);
        runSeconds(1.5);
    }
    FakeRewardTrigger* trigger = nullptr;
    FakeAdsManager* ads = nullptr;
    tp::Body* body = nullptr;
};

TEST_F(CountdownTest, TheLabelFollowsTheTimeLeft) {
    timer().timer = 125.9f;
    runSeconds(0.5);
    EXPECT_EQ(text("Hud/Clock"), "2:05");
}

// Only a countdown that was above zero can run out, so a level without a time limit stays playable
// at 0:00.
TEST_F(CountdownTest, AStartOfZeroShowsZeroAndNeverRunsOut) {
    timer().timer = 0;
    runSeconds(5);
    EXPECT_EQ(text("Hud/Clock"), "0:00");
    EXPECT_FALSE(timer().onetime);
    EXPECT_FALSE(shown("Hud/Defeat"));
}

TEST_F(CountdownTest, ARunningCountdownThatLandsExactlyOnZeroRunsOut) {
    // The cast is to a reference, so it throws if the run does not use the manual clock.
    dynamic_cast<tp::ManualClock&>(rt->services().clock()).frameLength = 0.25;
    rt->frame();           // the frame already under way keeps its own length
    timer().timer = 1.0f;  // then four frames of a quarter second, exact in binary
    // Four quarters take 1.0 to exactly 0, and the fifth frame leaves one to spare. A test for
    // below zero alone would miss this landing.
    rt->runFrames(5);
    EXPECT_TRUE(timer().onetime);
    EXPECT_TRUE(shown("Hud/Defeat"));
}

// The digits take about three seconds from 5 to 0: no ad has been asked for 2.8 seconds after the
// revive panel was seen, and one has at 3.1.
TEST_F(CountdownTest, RunningOutFreezesTheVehicleAndCountsDownToTheReviveAd) {
    timer().timer = 0.1f;
    runSeconds(0.2);
    EXPECT_TRUE(timer().onetime);
    EXPECT_TRUE(body->kinematic);
    EXPECT_TRUE(shown("Hud/Defeat"));
    EXPECT_FALSE(shown("Hud/Revive"));
    runSeconds(1.5);
    EXPECT_FALSE(shown("Hud/Defeat"));
    EXPECT_TRUE(shown("Hud/Revive"));
    EXPECT_EQ(text("Hud/Revive/Count"), "5");
    runSeconds(0.6);
    EXPECT_EQ(text("Hud/Revive/Count"), "4");
    runSeconds(2.2);
    EXPECT_TRUE(trigger->asked.empty());
    runSeconds(0.3);
    EXPECT_EQ(trigger->asked, std::vector<std::string>{"revive"});
    EXPECT_EQ(manager().countdowntime, 0);
    runSeconds(5);
    EXPECT_EQ(trigger->asked.size(), 1u) << "one request per run-out";
}

// Declining disables the timer, shows one interstitial and resets the digits to 5. The failed
// panel follows between 3.4 and 3.6 seconds later, and the last wait outlasts the digits to show
// that they no longer lead to an ad.
TEST_F(CountdownTest, DecliningWhileTheDigitsRunEndsInTheFailedPanelWithoutAnAd) {
    runOut();
    runSeconds(1);
    timer().NoThanks();
    EXPECT_TRUE(timer().nothanks);
    EXPECT_FALSE(timer().enabled());
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_TRUE(ads->lastWithOverlay);
    EXPECT_FALSE(shown("Hud/Revive"));
    EXPECT_TRUE(shown("Hud/Defeat"));
    EXPECT_EQ(manager().countdowntime, 5);
    runSeconds(3.4);
    EXPECT_FALSE(shown("Hud/Failed"));
    runSeconds(0.2);
    EXPECT_TRUE(shown("Hud/Failed"));
    EXPECT_FALSE(shown("Hud/Defeat"));
    runSeconds(5);
    EXPECT_TRUE(trigger->asked.empty());
}

// The 3.1 seconds let the first request go out before the payout is simulated. The payout clears
// onetime, without which the second run-out would do nothing.
TEST_F(CountdownTest, ARevivePayoutReleasesTheVehicleWithTwoMinutesAndAllowsASecondRevive) {
    runOut();
    runSeconds(3.1);
    timer().RevivePlayer();
    EXPECT_FALSE(shown("Hud/Revive"));
    EXPECT_FALSE(body->kinematic);
    EXPECT_FALSE(timer().onetime);
    rt->frame();
    // One frame has already been taken from the 120 seconds, and the cut fraction turns that into
    // 1:59.
    EXPECT_EQ(text("Hud/Clock"), "1:59");
    timer().timer = 0.1f;
    runSeconds(0.2);
    EXPECT_TRUE(timer().onetime);
    EXPECT_TRUE(body->kinematic);
    runSeconds(4.7);
    EXPECT_EQ(trigger->asked.size(), 2u);
}

// The timer must look up the vehicle when it acts; one kept from the start of the level would
// freeze the hidden first vehicle instead.
TEST_F(CountdownTest, AfterATrialTheRunOutAndTheReviveReachTheTrialVehicle) {
    tp::Object* first = vehicle();
    manager().vehiclenumberontrypanel = 7;
    manager().TryNewVehicle();
    ASSERT_NE(vehicle(), first);
    tp::Body* trial = vehicle()->findComponent<tp::Body>();
    runOut();
    EXPECT_TRUE(trial->kinematic) << "the vehicle in play stops";
    EXPECT_FALSE(body->kinematic) << "the first, hidden vehicle is left alone";
    timer().RevivePlayer();
    EXPECT_FALSE(trial->kinematic);
}

TEST_F(CountdownTest, PausingFreezesTheReviveCounter) {
    runOut();
    manager().Pause();
    runSeconds(10);
    EXPECT_TRUE(trigger->asked.empty());
    EXPECT_EQ(text("Hud/Revive/Count"), "5");
    manager().Resume();
    // The same 3.1 seconds as without a pause, so the ten paused seconds did not count.
    runSeconds(3.1);
    EXPECT_EQ(trigger->asked.size(), 1u);
}

TEST_F(CountdownTest, TheFuelGaugeDrainsAndStopsNearEmpty) {
    auto& gauge = rt->world().createObject("Fuel");
    auto& img = gauge.attach<tp::Image>();
    auto& tank = gauge.attach<trailpark::Fueltank>();
    rt->frame();
    float start = img.fillAmount;
    runSeconds(10);
    EXPECT_NEAR(img.fillAmount, start - 0.05f, 0.002f);
    // The gauge loses about 0.005 a second, so it needs some 2 seconds from 0.06 to the stop at
    // 0.05; 3 are run.
    img.fillAmount = 0.06f;
    runSeconds(3);
    EXPECT_TRUE(tank.onetime);
    EXPECT_FALSE(tank.enabled());
    float stopped = img.fillAmount;
    EXPECT_LE(stopped, 0.05f);
    runSeconds(3);
    EXPECT_EQ(img.fillAmount, stopped);
}

}  // namespace
