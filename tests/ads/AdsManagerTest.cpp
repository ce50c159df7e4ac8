/*
 * Checks what AdsManager does around the ad flows: whether the SDK starts, when the first loads go
 * out, that one manager and one overlay survive copies and scene loads, how the loading bar and
 * skip button advance, and where links and unit ids come from. Memory and network are set before
 * start() when the start is under test, because the SDK start and the first loads are decided at
 * first run. The tests then step frames or seconds and compare the overlay, the log, the opened
 * links and the SDK's history, often just before and just after a deadline.
 */
#include <algorithm>

#include "AdsFixture.h"
#include "ads/AdsSettingsKeys.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/SystemServices.h"
#include "platform/World.h"

namespace adstest {
namespace {

// Templates are skipped because a prefab's template can carry the same name as the object built
// from it and would inflate the count.
int objectsNamed(Runtime& rt, const std::string& name) {
    int n = 0;
    rt.world().forEachObject([&](Object& o) { n += o.name == name && !o.isTemplate; });
    return n;
}

// ---- the network test -------------------------------------------------------

struct MemoryCase {
    // Device memory reported to the manager, paired with whether ads and links are expected to
    // work at that size.
    int mb;
    bool ads;
};
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << std::to_string(c.mb) + " MB"; }

class MemoryBoundary : public AdsTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryBoundary, BelowOneGigabyteNoAdsAndNoLinksOfAnyKind) {
    const MemoryCase c = GetParam();
    // Must come before start(), since the memory size decides whether the SDK is initialised.
    rt->services().system().overrideMemoryMB(c.mb);
    start();
    frames(3);
    EXPECT_EQ(sdk().count(Kind::Initialize), c.ads ? 1 : 0);
    // One adapter reports ready and the other does not, and both lines appear in the log only if
    // initialisation ran.
    EXPECT_EQ(Log::contains("Adapter: SimulatedBidding is initialized."), c.ads);
    EXPECT_EQ(Log::contains("Adapter: SimulatedMediation not ready."), c.ads);
    EXPECT_EQ(rt->services().system().screenSleep, ScreenSleep::Never);

    mgr().RateUs();
    mgr().MoreGames();
    mgr().PrivacyPolicy();
    // The links sit behind the same memory test as the ads: three pages open or none.
    EXPECT_EQ(rt->services().system().openedLinks.size(), c.ads ? 3u : 0u);

    mgr().ShowAdmobRewardedAd();
    mgr().IsShowLoading = true;
    mgr().ShowInterstitialAd();
    mgr().ShowBannerads("BottomCenter");
    // One request for each of the three calls above: rewarded, interstitial and banner.
    EXPECT_EQ(sdk().count(Kind::Request), c.ads ? 3 : 0);
    // Too little memory is treated like a missing connection, so the player sees the offline
    // message although the link was never touched.
    if (!c.ads) {
        EXPECT_TRUE(overlayShown());
        EXPECT_EQ(overlayText(), "Internet Not Available...");
    }
}

// The two sizes sit on either side of the limit: 1023 MB is refused and 1024 MB is already enough.
INSTANTIATE_TEST_SUITE_P(Ads, MemoryBoundary, ::testing::Values(MemoryCase{1023, false}, MemoryCase{1024, true}),
                         [](const auto& info) { return std::to_string(info.param.mb) + "MB"; });

TEST_F(AdsTest, OfflineAtFirstRunTheSdkStaysUninitialisedButLaterRequestsGoOut) {
    rt->services().system().network = NetworkLink::Offline;
    start("", [](AdsManager& m) {
        // Both formats are switched on so that the missing requests below can be blamed on the
        // offline start, not on the settings.
        m.googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds = true;
        m.googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds = true;
    });
    EXPECT_EQ(rt->services().system().screenSleep, ScreenSleep::Never);
    rt->services().system().network = NetworkLink::Mobile;
    // Four seconds outlast the 0.5 s and 2 s delays of the first loads, so a load that was merely
    // late would have shown up.
    run(4);
    EXPECT_EQ(sdk().count(Kind::Initialize), 0);
    EXPECT_FALSE(Log::contains("Adapter: "));
    EXPECT_EQ(requests(AdFormat::AppOpen), 0) << "the first loads are scheduled only at first run";
    EXPECT_EQ(requests(AdFormat::MediumRectangle), 0);

    // A request checks the connection anew, so it goes out even though the SDK was never
    // initialised.
    mgr().ShowAdmobRewardedAd();
    EXPECT_EQ(requests(AdFormat::Rewarded), 1);
}

TEST_F(AdsTest, FirstRunSchedulesTheAppOpenAndMediumRectangleLoadsOnlyWhenWanted) {
    start("", [](AdsManager& m) {
        m.googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds = true;
        m.googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds = true;
    });
    // Handed to the main-thread executor (next frame), then delayed 0.5 s and 2 s.
    run(0.45);
    EXPECT_EQ(requests(AdFormat::AppOpen), 0);
    // 0.45 s and then 0.55 s bracket the 0.5 s delay; the run below reaches 2.05 s, just past the
    // 2 s one.
    run(0.1);
    EXPECT_EQ(requests(AdFormat::AppOpen), 1);
    EXPECT_EQ(requests(AdFormat::MediumRectangle), 0);
    run(1.5);
    EXPECT_EQ(requests(AdFormat::MediumRectangle), 1);
    EXPECT_EQ(sdk().count(Kind::Request), 2) << "no other format loads ahead of time";
}

TEST_F(AdsTest, ASecondCopyDestroysItselfAndLeavesOneManagerAndOneOverlay) {
    AdsManager& first = start();
    // The first manager outlives this scene load, so the scene's own copy meets it and has to give
    // way within the two frames below.
    loadText(R"({ "objects": [ { "prefab": "ads/AdsManager", "name": "AdsManager" } ] })");
    frames(2);
    EXPECT_EQ(rt->world().findAll<AdsManager>(true).size(), 1u);
    // A copy that took over Instance before destroying itself would fail here.
    EXPECT_EQ(AdsManager::Instance.get(), &first);
    EXPECT_EQ(objectsNamed(*rt, "AdsLoading"), 1);
    EXPECT_EQ(sdk().count(Kind::Initialize), 1) << "the copy must not start the SDK again";
}

TEST_F(AdsTest, TheOverlayIsBuiltFromThePrefabHiddenAndSurvivesSceneLoads) {
    AdsManager& m = start();
    ASSERT_TRUE(m.AdsLoading && m.LoadingText && m.LoadingFillBar && m.SkipButton && m.CloseWindowbutton);
    EXPECT_EQ(m.LoadingText->text, "Loading Ads...");
    EXPECT_EQ(m.SkipButton->name, "Skip");
    EXPECT_FALSE(overlayShown());
    // The overlay and the manager are each checked for persistence, since losing either at a scene
    // change would break the next request.
    EXPECT_TRUE(m.AdsLoading->persistent());
    EXPECT_TRUE(m.object().persistent());
    loadText(R"({ "objects": [ { "name": "Other" } ] })");
    frame();
    EXPECT_TRUE(mgr().AdsLoading);
    // The same address shows that the manager was kept, not rebuilt.
    EXPECT_EQ(&mgr(), &m);
}

TEST_F(AdsTest, HidingTheManagerClearsInstance) {
    AdsManager& m = start();
    // Hiding alone empties Instance, so callers have to test it before use.
    m.object().setShown(false);
    EXPECT_FALSE(AdsManager::Instance);
}

// ---- the bar, the skip button and skipping ---------------------------------

TEST_F(AdsTest, BarFillsAFrameAtATimeAndTheSkipButtonComesSixSecondsAfterIt) {
    start();
    // The load has to outlast both the bar (about 8 s) and the 6 s after it, or the ad would cut
    // the sequence short.
    network(AdFormat::Rewarded).latency = 40;
    mgr().ShowAdmobRewardedAd();
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(overlayText(), "Loading Ads...");
    // The first step of 0.002 is taken within the request itself, before a frame passes.
    EXPECT_NEAR(fill(), 0.002f, 1e-6);
    frame();
    EXPECT_NEAR(fill(), 0.004f, 1e-6);

    int n = 1;
    // 0.98 / 0.002 = 490 steps. The cap of 1000 keeps a stalled bar from looping forever.
    while (fill() < 0.98f && n < 1000) {
        frame();
        ++n;
    }
    EXPECT_NEAR(n, 490, 2) << "about 8 s at 60 frames a second";
    run(5.9);
    EXPECT_FALSE(skipShown());
    EXPECT_NEAR(fill(), 0.98f, 0.003) << "the bar stops where it reached";
    run(0.2);
    EXPECT_TRUE(skipShown());
}

TEST_F(AdsTest, WithNoFlowInProgressTheBarTakesOneStepAndTheSkipButtonNeverShows) {
    AdsManager& m = start();
    // Called directly, so no format's flow flag is set. The bar sequence takes its first step,
    // finds no flow to wait for and ends, leaving nothing on the scheduler.
    call(m, "ShowLoading", true);
    EXPECT_TRUE(overlayShown());
    run(20);
    EXPECT_NEAR(fill(), 0.002f, 1e-6);
    EXPECT_FALSE(skipShown());
    EXPECT_EQ(rt->scheduler().runningSequences(&m), 0);
}

TEST_F(AdsTest, ShownAgainWhileUpTheBarRestartsAndTwoSequencesAdvanceIt) {
    AdsManager& m = start();
    network(AdFormat::RewardedInterstitial).latency = 3;
    m.ShowRewardedInterstitialAd();
    // About 150 frames in, the bar stands near 0.3. The load ends at 3 s and sends it back to the
    // start.
    run(2.5);
    const float before = fill();
    ASSERT_TRUE(runUntil([&] { return bool(m.rewardedInterstitialAd); }));
    EXPECT_LT(fill(), before) << "the load's own ShowLoading(true) restarts the bar";
    const float a = fill();
    frames(10);
    // Two sequences each add 0.002 a frame: 10 x 2 x 0.002 = 0.04. A single one would give 0.02.
    EXPECT_NEAR(fill() - a, 0.04f, 1e-4);
}

TEST_F(AdsTest, SkipHidesTheOverlayAtOnceAndALateLoadStillShowsItsAd) {
    AdsManager& m = start();
    network(AdFormat::Rewarded).latency = 30;
    m.ShowAdmobRewardedAd();
    ASSERT_TRUE(runUntil([&] { return skipShown(); }, 20));
    // 490 frames at 60 a second take about 8.2 s, and the 6 s wait brings the button to about 14.2
    // s, well inside the 30 s load.
    EXPECT_NEAR(now(), 14.2, 0.3);
    ASSERT_TRUE(m.CloseWindowbutton->click());
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(m.IsLoadingClose);
    EXPECT_TRUE(m.IsDisPlayRewarded) << "skipping stops no flow";

    ASSERT_TRUE(runUntil([&] { return bool(m.RewardedAd); }, 20));
    EXPECT_FALSE(m.IsLoadingClose) << "a completed load clears the skip";
    EXPECT_FALSE(onScreen());
    // The usual 1 s wait after a load still applies when the overlay was skipped.
    run(1.05);
    EXPECT_EQ(onScreen(), AdFormat::Rewarded);
    EXPECT_FALSE(overlayShown()) << "the late rewarded ad comes without the overlay";
}

TEST_F(AdsTest, WithNoOverlayTemplateEveryFlowStillRuns) {
    // The null override removes the overlay's template, so no overlay object is built and the flow
    // has to cope without one.
    loadText(R"({ "objects": [ { "prefab": "ads/AdsManager", "name": "AdsManager",
        "set": [ { "path": "", "component": "AdsManager", "field": "LoadingCanvas", "value": null } ] },)" +
             std::string(kTriggers) + "] }");
    AdsManager& m = mgr();
    // This scene is loaded without start(), so the test turns off the two first loads itself,
    // before the first frame runs.
    m.googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds = false;
    m.googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds = false;
    frame();
    EXPECT_FALSE(m.AdsLoading);
    askRewarded("freecoin");
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 5));
    // Long enough for the reward at about 5 s and for the ad to close.
    run(6);
    EXPECT_EQ(paid, std::vector<std::string>{"freecoin"});
    EXPECT_FALSE(m.IsDisPlayRewarded);
}

// ---- links, quitting, the inspector ----------------------------------------

TEST_F(AdsTest, LinksOpenTheConfiguredPagesAndOnlyWhileOnline) {
    AdsManager& m = start();
    m.RateUs();
    m.MoreGames();
    m.PrivacyPolicy();
    // The expected pages come from the settings, so changing a link there does not break the test.
    // The comparison also fixes the order of opening.
    const auto& s = rt->services().settings();
    EXPECT_EQ(rt->services().system().openedLinks,
              (std::vector<std::string>{s.getString("links.rateUs"), s.getString("links.moreGames"),
                                        s.getString("links.privacy")}));
    rt->services().system().network = NetworkLink::Offline;
    m.RateUs();
    EXPECT_EQ(rt->services().system().openedLinks.size(), 3u);

    // The link is still down here: unlike the pages, the inspector and quitting do not depend on
    // it.
    m.openInspector();
    EXPECT_TRUE(Log::contains("Opening ad Inspector."));
    EXPECT_EQ(sdk().count(Kind::Inspector), 1);
    m.ExitGame();
    EXPECT_TRUE(rt->services().system().quitRequested);
}

TEST_F(AdsTest, TheGamesSettingsFillTheIdsAndTheSceneKeepsWhatItSets) {
    // The scene sets one nested id and leaves its neighbours alone, so the checks below show that
    // settings fill the gaps field by field and do not overwrite the scene's value.
    loadText(R"({ "objects": [ { "prefab": "ads/AdsManager", "name": "AdsManager",
        "set": [ { "path": "", "component": "AdsManager", "field": "googleAdmob",
                   "value": { "AdmobRewardedIds": { "AdmobRewardedID": "scene-rewarded" } } } ] } ] })");
    AdsManager& m = mgr();
    const auto& s = rt->services().settings();
    EXPECT_EQ(m.googleAdmob.AdmobRewardedIds.AdmobRewardedID, "scene-rewarded");
    EXPECT_EQ(m.googleAdmob.AdmobBannerIds.AdmobBannerID, s.getString("ads.bannerId"));
    EXPECT_EQ(m.googleAdmob.AdmobinterstitalIds.AdmobInterstitalID, s.getString("ads.interstitialId"));
    EXPECT_EQ(m.TestRewardedID, s.getString("ads.test.rewardedId"));
    EXPECT_EQ(m.TestMediumRectangleID, s.getString("ads.test.mediumRectangleId"));
    EXPECT_EQ(m.Links.PrivacyLink, s.getString("links.privacy"));
    EXPECT_FALSE(m.googleAdmob.AdmobRewardedIds.AdmobRewardedID.empty());
    // Checked for presence only, not for value; a missing key is named in the failure.
    for (const char* key : {adskeys::kIsTestAds, adskeys::kAppOpenId, adskeys::kMediumRectangleId,
                            adskeys::kRewardedInterstitialId, adskeys::kFrontEndInterstitialId,
                            adskeys::kLevelInterstitialId, adskeys::kTestAppId, adskeys::kTestAppOpenId,
                            adskeys::kTestInterstitialId, adskeys::kTestRewardedInterstitialId,
                            adskeys::kMoreGamesLink, adskeys::kRateUsLink, adskeys::kCrossPromotionLink})
        EXPECT_TRUE(s.has(key)) << key;
}

// Test ids get the network's settings like any other, so faults can be tried on a test-ads build.
TEST_F(AdsTest, TestAdsUseTheTestIdsUnderTheSameNetworkSettings) {
    AdsManager& m = start("", [](AdsManager& mm) { mm.isTestAds = true; });
    m.ShowInterstitialAd();
    ASSERT_TRUE(runUntil([&] { return bool(m.interstitialAd); }, 3));
    EXPECT_EQ(m.interstitialAd->adUnitId(), m.TestInterstitalID);
    sdk().dismiss();
    // The first flow runs to its end so that the second request starts with no flow open.
    ASSERT_TRUE(runUntil([&] { return !m.IsDisPlayInterstital; }, 10));

    network(AdFormat::Interstitial).fill = 0;
    m.ShowInterstitialAd();
    ASSERT_TRUE(runUntil([&] { return !m.IsDisPlayInterstital; }, 3));
    // The newest event must be the failure, carrying the test id, which shows that the zero fill
    // reached a test unit too.
    const auto& last = sdk().history().back();
    EXPECT_EQ(last.kind, Kind::LoadFailed);
    EXPECT_EQ(last.unitId, m.TestInterstitalID);
    EXPECT_FALSE(m.interstitialAd);
}

}  // namespace
}  // namespace adstest
