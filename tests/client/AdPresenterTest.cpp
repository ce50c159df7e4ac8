/*
 * Checks the ads at three depths: the rules of the card and the banner rectangles as plain
 * functions, a full-screen ad closed by pointer events, and rendered frames of the game.
 * AdPresenterTest owns the SDK and its clock, and time passes for the SDK only while run() pumps
 * it. AdsOnTheScreens plays scenario text on a game and then looks at the pixels where
 * bannerRect() puts the views.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "OffscreenGameTest.h"

#include "app/RunScenarioText.h"
#include "input/AdCard.h"
#include "scenario/DrivingCommands.h"
#include "app/Game.h"
#include "scenario/ScenarioRunner.h"
#include "app/client/AdPresenter.h"
#include "app/client/OffscreenCapture.h"
#include "app/client/PngFile.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TempDir.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"

namespace tp::client {
namespace {

using ads::AdFormat;
using ads::AdsSdk;

AdsSdk::Presentation shown(AdFormat f, double onScreen, std::optional<double> closesIn, bool earned = false) {
    AdsSdk::Presentation p;
    p.format = f;
    p.timeOnScreen = onScreen;
    p.closesIn = closesIn;
    p.rewarded = ads::isRewarded(f);
    p.rewardEarned = earned;
    return p;
}

TEST(AdCardTest, ATestUnitIsOneTheSettingsListAsATestUnit) {
    Settings settings;
    settings.loadText(R"({ "ads": { "interstitialId": "live/interstitial",
                                    "test": { "interstitialId": "test/interstitial", "rewardedId": "test/rewarded" } } })");
    EXPECT_TRUE(app::AdCard::testUnit(settings, "test/rewarded"));
    EXPECT_TRUE(app::AdCard::testUnit(settings, "test/interstitial"));
    EXPECT_FALSE(app::AdCard::testUnit(settings, "live/interstitial"));
    EXPECT_FALSE(app::AdCard::testUnit(settings, ""));
}

// A reward still to come keeps the button off: at 6 s with 9 s left the ad cannot be closed,
// although five seconds have passed. Once the reward is earned it can be closed, even at 0.5 s. An
// interstitial becomes closable at exactly 5 s. Remaining seconds are rounded up, so 3.8 reads as
// 4.
TEST(AdPresenterRules, TheCloseButtonWaitsForTheRewardOrFiveSeconds) {
    struct Case {
        AdsSdk::Presentation p;
        bool active;
        const char* text;
    } cases[] = {
        {shown(AdFormat::Interstitial, 1.2, 3.8), false, "Ad ends in 4 s"},
        {shown(AdFormat::Interstitial, 5.0, std::nullopt), true, ""},
        {shown(AdFormat::AppOpen, 2.0, std::nullopt), false, "Close in 3 s"},
        {shown(AdFormat::Rewarded, 6.0, 9.0), false, "Reward in 9 s"},
        {shown(AdFormat::Rewarded, 6.0, 9.0, true), true, "Reward earned"},
        {shown(AdFormat::RewardedInterstitial, 0.5, std::nullopt, true), true, "Reward earned"},
        // An ad that never ends by itself and pays nothing can still be closed.
        {shown(AdFormat::Rewarded, 5.5, std::nullopt), true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::AdCard::closeActive(c.p), c.active) << ads::formatName(c.p.format) << " at " << c.p.timeOnScreen;
        EXPECT_EQ(app::AdCard::countdownText(c.p), c.text);
    }
}

TEST(AdPresenterRules, BannersSitAtTheirAnchorsInDensityPixels) {
    struct Case {
        ads::AdPosition position;
        ads::AdSize size;
        glm::vec2 min, max;
    } cases[] = {
        {ads::AdPosition::Bottom, ads::AdSize::Banner(), {640, 980}, {1280, 1080}},
        {ads::AdPosition::Top, ads::AdSize::Stretched(), {0, 0}, {1920, 100}},
        {ads::AdPosition::TopRight, ads::AdSize::Banner(), {1280, 0}, {1920, 100}},
        {ads::AdPosition::BottomRight, ads::AdSize::MediumRectangle(), {1320, 580}, {1920, 1080}},
        {ads::AdPosition::Center, ads::AdSize::MediumRectangle(), {660, 290}, {1260, 790}},
    };
    for (const Case& c : cases) {
        AdsSdk::BannerPresentation b{AdFormat::Banner, "unit", c.size, c.position};
        // The banner of 320 x 50 dp becomes 640 x 100 px. At the bottom it is centred, from (1920
        // - 640) / 2 = 640 to 1280, and its top is at 1080 - 100 = 980. The medium rectangle of
        // 300 x 250 dp becomes 600 x 500 px.
        ScreenRect r = AdPresenter::bannerRect(b, 1920, 1080);  // 1080 px tall: 2 px per dp
        EXPECT_EQ(r.min, c.min) << ads::positionName(c.position);
        EXPECT_EQ(r.max, c.max) << ads::positionName(c.position);
    }
}

class AdPresenterTest : public ::testing::Test {
protected:
    AdPresenterTest() {
        // The presenter is handed no SDK, so the one under test has to be the current one. The
        // destructor clears that pointer before the sdk member is destroyed.
        AdsSdk::setCurrent(&sdk);
        sdk.setRaiseAdEventsOnMainThread(true);
    }
    ~AdPresenterTest() override { AdsSdk::setCurrent(nullptr); }
    void run(double seconds) {
        // Time moves in whole steps of 1/60 s, so 0.05 s takes three. The 1e-9 keeps rounding
        // errors in the sum from adding a step.
        for (double end = now + seconds - 1e-9; now < end;) sdk.pump(now += 1.0 / 60.0);
    }
    std::shared_ptr<ads::InterstitialAd> showInterstitial() {
        std::shared_ptr<ads::InterstitialAd> ad;
        // The callback writes to the local ad through a reference, so the load has to end while
        // this function runs. Waiting for the latency of the format plus 0.1 s sees to that.
        ads::InterstitialAd::load("unit", {}, [&](auto a, auto) { ad = a; });
        run(sdk.network().settings[AdFormat::Interstitial].latency + 0.1);
        EXPECT_TRUE(ad);
        if (ad) ad->show();
        run(0.1);
        return ad;
    }
    void tap(glm::vec2 p) {
        presenter.pointerDown(p, 1280, 720);
        presenter.pointerUp(p, 1280, 720);
        run(0.05);
    }

    AdsSdk sdk;
    double now = 0;
    AdPresenter presenter;
};

TEST_F(AdPresenterTest, ThePlayerClosesTheCardOnceTheCloseButtonIsActive) {
    // With no watch time the ad has no end of its own to count down to, so the five-second rule
    // decides when the button works.
    sdk.network().settings[AdFormat::Interstitial].watch = std::nullopt;
    auto ad = showInterstitial();
    ASSERT_TRUE(presenter.fullScreenShowing());
    glm::vec2 close = AdPresenter::closeButtonRect(1280, 720).centre();
    tap(close);
    EXPECT_TRUE(sdk.isFullScreenShowing()) << "closed before the wait";
    tap({640, 360});  // the card itself
    // One click after two taps: the early tap on the inactive close button does not count as a
    // click on the card.
    EXPECT_EQ(sdk.count(AdsSdk::Record::Kind::Click), 1);
    run(app::AdCard::kCloseAfterSeconds);
    tap(close);
    EXPECT_FALSE(sdk.isFullScreenShowing());
    EXPECT_EQ(sdk.count(AdsSdk::Record::Kind::Dismiss), 1);
}

TEST_F(AdPresenterTest, WithNothingOnScreenThePointerGoesThrough) {
    EXPECT_FALSE(presenter.pointerDown({640, 360}, 1280, 720));
    EXPECT_FALSE(presenter.pointerUp({640, 360}, 1280, 720));
}

// The game's own screens as the window draws them: the banner and the medium
// rectangle stand where the scenes ask for them.
class AdsOnTheScreens : public test::OffscreenGameTest {
protected:
    app::GameOptions options() override {
        app::GameOptions o;
        o.assetsDir = std::filesystem::path(TRAILPARK_SOURCE_DIR) / "assets";
        o.persistentStore = false;
        o.adNetwork = "all latency=0.5 watch=1";
        return o;
    }

    // Each script runs on the same game, so a later call starts from the screen the one before
    // left. A failed ASSERT leaves only this function and not the test that called it.
    void play(const std::string& text) {
        app::registerDrivingCommands();
        std::string out;
        ASSERT_EQ(app::runScenarioText(*game, "screens.scn", text, out), 0) << out;
    }
    // Whether the frame shows an ad view's face over most of the rect.
    bool adAt(ScreenRect r) {
        // The rect must lie inside the frame, because the pixel index is not checked against its
        // size. Samples are taken every 6 px, starting 4 px in from the edges.
        auto img = frame();
        if (!img) return false;
        int face = 0, all = 0;
        for (int y = int(r.min.y) + 4; y < int(r.max.y) - 4; y += 6)
            for (int x = int(r.min.x) + 4; x < int(r.max.x) - 4; x += 6) {
                const uint8_t* p = &img->rgba[(size_t(y) * img->width + x) * 4];
                face += p[0] > 240 && p[1] > 240 && p[2] > 235;
                ++all;
            }
        // More than 80% of the samples must be near white: 81 of 100 pass, 80 do not. A rect too
        // small to give a sample counts as no ad.
        return face * 10 > all * 8;
    }
    ScreenRect rect(ads::AdSize size, ads::AdPosition at) {
        return AdPresenter::bannerRect({AdFormat::Banner, "", size, at}, 1280, 720);
    }
};

TEST_F(AdsOnTheScreens, TheMainMenuAndTheCompletePanelShowBothFormats) {
    const ScreenRect banner = rect(ads::AdSize::Banner(), ads::AdPosition::BottomLeft);
    const ScreenRect mrec = rect(ads::AdSize::MediumRectangle(), ads::AdPosition::BottomRight);
    play("load MainMenu\nwait 3\ncall DailyRewardsInterface.OnCloseClick\nwait 1.5\n");
    EXPECT_TRUE(adAt(banner));
    EXPECT_FALSE(adAt(mrec)) << "the main screen has its buttons there";
    play("click Canvas/Settings\nframes 2\n");
    EXPECT_TRUE(adAt(banner));
    EXPECT_TRUE(adAt(mrec));

    play("pref-int Selectlevel 17\nload 17\nwait 1.5\nclick LevelManager/Canvas/SkipCutscene\n"
         "wait-until Cutscenes/Intro/Events inactive 1\nclick LevelManager/Canvas/Objective/Card/Start\n"
         "wait 0.5\n");
    EXPECT_FALSE(adAt(banner)) << "no ads while driving";
    EXPECT_FALSE(adAt(mrec));
    // Putting the vehicle on ParkingPoint brings up the Complete panel without driving the course.
    // The frame is looked at only after AdsManager.AdsLoading has gone inactive and a further 0.6
    // s have passed.
    play("move-vehicle ParkingPoint\nwait-until LevelManager/Canvas/Complete active 10\nwait 2\n"
         "wait-until AdsManager.AdsLoading inactive 15\nwait 0.6\n");
    EXPECT_TRUE(adAt(banner));
    EXPECT_TRUE(adAt(mrec));
}

}  // namespace
}  // namespace tp::client
