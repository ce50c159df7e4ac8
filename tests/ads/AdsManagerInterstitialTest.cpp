/*
 * Checks the interstitial flow from request to close, and when a return to the app may show an
 * app-open ad. The first tests ask the manager for an interstitial and follow the flags, the
 * loading overlay and the ad through loading, showing and dismissal. The later ones hold a loaded
 * app-open ad and send pause and resume notifications, alone or around other full-screen ads.
 * Waits are timed on the fixture's clock, which moves in steps of 1/60 s.
 */
#include "AdsFixture.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace adstest {
namespace {

// ---- interstitial -----------------------------------------------------------

struct WaitCase {
    const char* name;
    bool showLoading;     // the caller's IsShowLoading
    bool payoutPending;   // IsCallRewarded: the fallback of a rewarded ad
    bool overlayAtRequest;
    double wait;          // from the load to the show
};
// Lets a failed case print its name instead of the raw bytes of the struct.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class InterstitialWait : public AdsTest, public ::testing::WithParamInterface<WaitCase> {};

// The wait from load to show is 1.5 s when the overlay is up from the request, whether the caller
// asked for it or a rewarded ad fell back to an interstitial, and 0.5 s otherwise.
TEST_P(InterstitialWait, OverlayAndWaitBeforeTheShowFollowWhoAsked) {
    const WaitCase c = GetParam();
    AdsManager& m = start();
    m.IsShowLoading = c.showLoading;
    if (c.payoutPending) {
        network(AdFormat::Rewarded).fill = 0;  // the fallback loads the interstitial
        m.ShowAdmobRewardedAd();
        ASSERT_TRUE(runUntil([&] { return m.IsCallRewarded; }, 3));
    } else {
        m.ShowInterstitialAd();
    }
    EXPECT_TRUE(m.IsDisPlayInterstital);
    // In the Plain case the overlay is still down here; the check after the load shows that it is
    // up by then.
    EXPECT_EQ(overlayShown(), c.overlayAtRequest);

    ASSERT_TRUE(runUntil([&] { return bool(m.interstitialAd); }, 3));
    const double loadedAt = now();
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Interstitial; }, 3));
    // 0.05 s is three frames of 1/60 s, which leaves room for the load, the wait and the show to
    // fall on frame edges.
    EXPECT_NEAR(now() - loadedAt, c.wait, 0.05);
    EXPECT_FALSE(m.IsShowLoading);
    EXPECT_TRUE(overlayShown()) << "the overlay stays up under the ad";

    ASSERT_TRUE(sdk().dismiss());
    frame();
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(m.IsDisPlayInterstital);
    EXPECT_FALSE(m.interstitialAd) << "closing the overlay destroys and forgets the shown ad";
}

INSTANTIATE_TEST_SUITE_P(Ads, InterstitialWait,
                         ::testing::Values(WaitCase{"OverlayFromTheRequest", true, false, true, 1.5},
                                           WaitCase{"Plain", false, false, false, 0.5},
                                           WaitCase{"RewardFallback", false, true, true, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AnInterstitialThatCannotBeHadSaysSoForTwoSecondsThenCloses) {
    AdsManager& m = start();
    network(AdFormat::Interstitial).fill = 0;
    m.IsShowLoading = true;
    m.ShowInterstitialAd();
    ASSERT_TRUE(runUntil([&] { return !m.IsDisPlayInterstital; }, 3));
    EXPECT_EQ(overlayText(), "Ads Not Available This Time...");
    EXPECT_FALSE(m.IsShowLoading);
    // 1.9 s and then 0.15 s more bracket the 2 s message: it is still up at 1.9 s and gone at 2.05
    // s.
    run(1.9);
    EXPECT_TRUE(overlayShown());
    run(0.15);
    EXPECT_FALSE(overlayShown());
}

TEST_F(AdsTest, ARequestWhileAnInterstitialFlowIsUnderWayIsIgnored) {
    AdsManager& m = start();
    m.ShowInterstitialAd();
    // Changed between the two calls to show that the ignored one does not act on it: no overlay
    // appears and one request is counted.
    m.IsShowLoading = true;
    m.ShowInterstitialAd();
    EXPECT_EQ(requests(AdFormat::Interstitial), 1);
    EXPECT_FALSE(overlayShown());
}

TEST_F(AdsTest, OfflineAnInterstitialRequestLeavesNoTrace) {
    AdsManager& m = start();
    rt->services().system().network = NetworkLink::Offline;
    m.IsShowLoading = true;
    m.ShowInterstitialAd();
    run(3);
    EXPECT_EQ(requests(AdFormat::Interstitial), 0);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(m.IsDisPlayInterstital);
}

TEST_F(AdsTest, TheSplashInterstitialUsesTheAuthorsIdAndLaterOnesTheIdAScreenWrote) {
    AdsManager& m = start();
    m.ShowInterstitialAd();
    ASSERT_TRUE(runUntil([&] { return bool(m.interstitialAd); }, 3));
    EXPECT_EQ(m.interstitialAd->adUnitId(), rt->services().settings().getString("ads.interstitialId"));
    // The first flow must be over before the second request, or that one would be ignored.
    sdk().dismiss();
    ASSERT_TRUE(runUntil([&] { return !m.IsDisPlayInterstital; }, 10));

    m.googleAdmob.AdmobinterstitalIds.AdmobInterstitalID = rt->services().settings().getString("ads.frontEndInterstitialId");
    m.ShowInterstitialAd();
    ASSERT_TRUE(runUntil([&] { return bool(m.interstitialAd); }, 3));
    EXPECT_EQ(m.interstitialAd->adUnitId(), rt->services().settings().getString("ads.frontEndInterstitialId"));
}

TEST_F(AdsTest, AnInterstitialThatFailsToOpenLeavesTheSkipButtonAsTheWayOut) {
    AdsManager& m = start();
    network(AdFormat::Interstitial).showFails = true;
    m.IsShowLoading = true;
    m.ShowInterstitialAd();
    // The ad fails to open and the flow does not end by itself: the overlay stays until the skip
    // button appears, here about 20 s after the request at the latest.
    run(10);
    EXPECT_TRUE(overlayShown());
    EXPECT_FALSE(onScreen());
    ASSERT_TRUE(runUntil([&] { return skipShown(); }, 10));
    ASSERT_TRUE(m.CloseWindowbutton->click());
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(m.interstitialAd);
    EXPECT_FALSE(m.IsDisPlayInterstital);
}

TEST_F(AdsTest, APanelMarkedForInterstitialsAsksWheneverItIsShownWithItsOwnOverlaySetting) {
    AdsManager& m = start(R"(
        { "name": "Pause", "active": false, "components": [ { "type": "Show_Admob_InterstitialAd", "IsShowLoading": true } ] },
        { "name": "Gift", "active": false, "components": [ { "type": "Show_Admob_InterstitialAd" } ] })");
    rt->world().findPath("Pause")->setShown(true);
    EXPECT_EQ(requests(AdFormat::Interstitial), 1);
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Interstitial; }, 5));
    // Ends the first flow; with it still open, the second panel's request would be ignored.
    sdk().dismiss();
    frame();
    EXPECT_FALSE(overlayShown());

    rt->world().findPath("Gift")->setShown(true);
    EXPECT_EQ(requests(AdFormat::Interstitial), 2);
    // The second panel does not set IsShowLoading, and the flag reads false after its request, so
    // the first panel's setting does not carry over.
    EXPECT_FALSE(m.IsShowLoading);
    EXPECT_FALSE(overlayShown()) << "this panel asks without the overlay";
}

// ---- app-open ---------------------------------------------------------------

class AppOpenTest : public AdsTest {
protected:
    AdsManager& startWithAppOpen() {
        AdsManager& m = start(kTriggers, [](AdsManager& mm) { mm.googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds = true; });
        // Waits until an app-open ad is held, so that a test which sees none shown knows it was
        // held back, not missing.
        EXPECT_TRUE(runUntil([&] { return bool(m.appOpenAd); }, 3));
        return m;
    }
};

TEST_F(AppOpenTest, TheFirstNotificationNeverShowsOneAndALaterResumeDoes) {
    AdsManager& m = startWithAppOpen();
    rt->notifyAppPause(false);
    frame();
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(m.FirstEnter);

    rt->notifyAppPause(true);
    EXPECT_FALSE(onScreen()) << "a pause shows nothing";
    rt->notifyAppPause(false);
    EXPECT_EQ(onScreen(), AdFormat::AppOpen);
    EXPECT_TRUE(m.isShowingAppOpenAd);

    sdk().dismiss();
    frame();
    EXPECT_FALSE(m.isShowingAppOpenAd);
    // 2 is the load at the start plus the one after the close.
    EXPECT_EQ(requests(AdFormat::AppOpen), 2) << "reloaded after its close";
    EXPECT_FALSE(onScreen()) << "and not shown again by the resume that came with its own close";
}

TEST_F(AppOpenTest, WithTheSwitchOffThePauseHandlerDoesNothingAtAll) {
    AdsManager& m = start();
    rt->notifyAppPause(true);
    rt->notifyAppPause(false);
    EXPECT_FALSE(m.FirstEnter);
    EXPECT_EQ(requests(AdFormat::AppOpen), 0);
}

class ResumeDuringAFlow : public AppOpenTest, public ::testing::WithParamInterface<AdFormat> {};

TEST_P(ResumeDuringAFlow, ShowsNoAppOpenAd) {
    AdsManager& m = startWithAppOpen();
    rt->notifyAppPause(true);
    const AdFormat f = GetParam();
    // With 10 s of latency the requested ad is still loading one frame later, so anything on
    // screen after the resume could only be the app-open ad.
    network(f).latency = 10;
    if (f == AdFormat::Interstitial) m.ShowInterstitialAd();
    else if (f == AdFormat::Rewarded) m.ShowAdmobRewardedAd();
    else m.ShowRewardedInterstitialAd();
    frame();
    rt->notifyAppPause(false);
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(m.appOpenAd) << "kept for a later return";
}

INSTANTIATE_TEST_SUITE_P(Ads, ResumeDuringAFlow,
                         ::testing::Values(AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial),
                         [](const auto& info) { return std::string(ads::formatName(info.param)); });

struct FullScreenCase {
    const char* name;
    bool offlineAtFirstRun;  // the SDK never initialised
};
void PrintTo(const FullScreenCase& c, std::ostream* os) { *os << c.name; }

class NoAppOpenAfterAnAd : public AppOpenTest, public ::testing::WithParamInterface<FullScreenCase> {};

// The resume that ends a full-screen ad arrives before the ad's close event,
// so the ad's flow still holds app-open ads back.
TEST_P(NoAppOpenAfterAnAd, NoAppOpenAdFollowsAnotherFullScreenAd) {
    AdsManager* m = nullptr;
    if (GetParam().offlineAtFirstRun) {
        // The first run happens offline; then the link returns and the app-open ad is requested by
        // name, so this case too enters the loop with one held.
        rt->services().system().network = NetworkLink::Offline;
        m = &start(kTriggers, [](AdsManager& mm) { mm.googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds = true; });
        rt->services().system().network = NetworkLink::Local;
        frame();
        call(*m, "RequestAndLoadAppOpenAd");
        ASSERT_TRUE(runUntil([&] { return bool(m->appOpenAd); }, 3));
    } else {
        m = &startWithAppOpen();
    }
    rt->notifyAppPause(false);  // the first notification
    ASSERT_TRUE(m->FirstEnter);

    for (const char* kind : {"interstitial", "rewarded", "rewarded_interstitial", "app_open"}) {
        SCOPED_TRACE(kind);
        std::string k = kind;
        AdFormat f = *ads::parseFormat(k);
        if (k == "interstitial") m->ShowInterstitialAd();
        else if (k == "rewarded") askRewarded("freecoin");
        else if (k == "rewarded_interstitial") askRewardedInterstitial("revive");
        else {
            // The app-open ad is not asked for directly: a pause and a resume bring it up.
            rt->notifyAppPause(true);
            rt->notifyAppPause(false);
        }
        ASSERT_TRUE(runUntil([&] { return onScreen() == f; }, 5));
        sdk().dismiss();
        // Two frames give an unwanted app-open ad time to appear before the check.
        frames(2);
        EXPECT_FALSE(onScreen());
        // The next round starts only with an app-open ad ready and the three flow flags down;
        // without a ready ad, the check that nothing follows would pass for the wrong reason.
        ASSERT_TRUE(runUntil([&] { return m->appOpenAd && m->appOpenAd->canShow() && !m->IsDisPlayRewarded &&
                                          !m->IsDisPlayInterstital && !m->IsDisPlayRewardedInterstitial; },
                             5));
    }
    // ...while a plain return to the app later still gets one.
    rt->notifyAppPause(true);
    rt->notifyAppPause(false);
    EXPECT_EQ(onScreen(), AdFormat::AppOpen);
}

INSTANTIATE_TEST_SUITE_P(Ads, NoAppOpenAfterAnAd,
                         ::testing::Values(FullScreenCase{"Online", false}, FullScreenCase{"OfflineAtFirstRun", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppOpenTest, ALoadErrorForgetsTheHeldAdAndIsNotRetried) {
    AdsManager& m = startWithAppOpen();
    // From here a request gets no ad. The one made by name drops the ad already held, and the
    // count of 2 is the first load plus this one; it is still 2 after a later return to the app.
    network(AdFormat::AppOpen).fill = 0;
    call(m, "RequestAndLoadAppOpenAd");
    run(2);
    EXPECT_FALSE(m.appOpenAd);
    EXPECT_EQ(requests(AdFormat::AppOpen), 2);
    // Uses up the first notification, which shows no ad in any case; the pause and resume after it
    // are a true return.
    rt->notifyAppPause(false);
    rt->notifyAppPause(true);
    rt->notifyAppPause(false);
    run(2);
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(requests(AdFormat::AppOpen), 2);
}

}  // namespace
}  // namespace adstest
