/*
 * Drives the rewarded and rewarded-interstitial flows of AdsManager against a simulated ad network
 * and a stepped clock. A test starts the manager with trigger objects in the scene, tunes latency,
 * fill or watch time for a format, asks for an ad under a tag, then runs time until an ad is on
 * screen or a flag clears. Results are read from the list of paid tags, the overlay's text and
 * visibility, the manager's flags and the SDK's event counts. When no rewarded ad can be had, the
 * request may hand its payout to a plain interstitial, and much of the code follows who is paid
 * then.
 */
#include "AdsFixture.h"
#include "platform/Services.h"

namespace adstest {
namespace {

class RewardedTest : public AdsTest {
protected:
    AdsManager& startWithTriggers(const std::function<void(AdsManager&)>& configure = {}) {
        return start(kTriggers, configure);
    }
    // Dereferences the static instance unchecked, so the current scene must hold such a trigger.
    // After a scene load this is the new scene's trigger.
    ShowRewardedAd& rewarded() { return *ShowRewardedAd::instance.get(); }
    ShowInterstitialRewardedAd& rewardedInterstitial() { return *ShowInterstitialRewardedAd::instance.get(); }
    // Turns off the failover for both rewarded formats, so a failed load ends in the manager's own
    // message instead of going on to an interstitial. Pass it through the configure callback of
    // startWithTriggers.
    void noFallback(AdsManager& m) {
        m.googleAdmob.AdmobRewardedIds.AdmobRewardedFailOver = false;
        m.googleAdmob.AdmobRewardedInterstitialIds.AdmobRewardedInterstitialFailOver = false;
    }
};

// ---- the rewarded flow ------------------------------------------------------

TEST_F(RewardedTest, AnAvailableAdShowsASecondAfterItsLoadPaysOnTheRewardAndClosesTheOverlay) {
    AdsManager& m = startWithTriggers();
    askRewarded("freecoin");
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(overlayText(), "Loading Ads...");
    EXPECT_TRUE(m.IsDisPlayRewarded);

    // The held ad turning non-null marks the end of the load. The 1 s wait is measured from there,
    // so the network's latency does not enter into it.
    ASSERT_TRUE(runUntil([&] { return bool(m.RewardedAd); }, 3));
    const double loadedAt = now();
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 3));
    EXPECT_NEAR(now() - loadedAt, 1.0, 0.05);

    // Time still passes in run() while the frame count stands still. Nothing is paid at 4.9 s on
    // screen and the tag is paid by 5.1 s, which brackets a reward at about 5 s.
    const uint64_t frozenAt = rt->time().frameCount;
    run(4.9);
    EXPECT_EQ(rt->time().frameCount, frozenAt) << "the game's frames stop under a full-screen ad";
    EXPECT_TRUE(paid.empty());
    run(0.2);
    EXPECT_EQ(paid, std::vector<std::string>{"freecoin"});
    EXPECT_FALSE(overlayShown()) << "the second 1 s wait was over while the ad was up";
    EXPECT_FALSE(m.RewardedAd);
    EXPECT_FALSE(m.IsDisPlayRewarded);
}

TEST_F(RewardedTest, TheAdObjectIsNeverDestroyedWhileOnScreen) {
    AdsManager& m = startWithTriggers();
    network(AdFormat::Rewarded).watch.reset();  // until the player closes it
    askRewarded("freecoin");
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 3));
    // A second reference lets the test read the ad's state and compare identity even if the
    // manager lets go of its own. Destruction is therefore judged by the Destroy events, not by
    // the pointer.
    std::shared_ptr<ads::RewardedAd> shown = m.RewardedAd;
    run(30);  // far past the show step's 1 s wait
    EXPECT_EQ(shown->state(), ads::FullScreenAd::State::Showing);
    EXPECT_EQ(sdk().count(Kind::Destroy, AdFormat::Rewarded), 0);
    EXPECT_EQ(m.RewardedAd, shown);
    EXPECT_TRUE(overlayShown());

    sdk().dismiss();
    frame();
    EXPECT_EQ(sdk().count(Kind::Destroy, AdFormat::Rewarded), 1) << "destroyed once the player is back";
    EXPECT_FALSE(m.RewardedAd);
    EXPECT_EQ(paid.size(), 1u) << "watch=never earns at once";
}

TEST_F(RewardedTest, ClosingEarlyPaysNothing) {
    AdsManager& m = startWithTriggers();
    // The ad still loads and shows but grants no reward, so the dismissal has to end the flow with
    // nothing paid.
    network(AdFormat::Rewarded).earnReward = false;
    askRewarded("freecoin");
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 3));
    sdk().dismiss();
    frames(2);
    EXPECT_TRUE(paid.empty());
    EXPECT_FALSE(m.IsDisPlayRewarded);
}

TEST_F(RewardedTest, OfflineTheRequestSaysSoForTwoSecondsAndLoadsNothing) {
    AdsManager& m = startWithTriggers();
    // The link drops after start, so it is the request itself that must notice and refuse before
    // anything is sent.
    rt->services().system().network = NetworkLink::Offline;
    askRewarded("freecoin");
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(overlayText(), "Internet Not Available...");
    EXPECT_EQ(requests(AdFormat::Rewarded), 0);
    EXPECT_FALSE(m.IsDisPlayRewarded);
    // 1.95 s and then 2.05 s in total fall on either side of the 2 s the message stays up.
    run(1.95);
    EXPECT_TRUE(overlayShown());
    run(0.1);
    EXPECT_FALSE(overlayShown());
}

TEST_F(RewardedTest, ASecondPressWhileLoadingSaysNotAvailableYetTheFirstAdStillShows) {
    AdsManager& m = startWithTriggers();
    // With a 3 s load, the second press at 0.5 s lands while the first request is under way.
    network(AdFormat::Rewarded).latency = 3;
    askRewarded("freecoin");
    run(0.5);
    askRewarded("freecoin");
    EXPECT_EQ(overlayText(), "Ads Not Available...");
    EXPECT_EQ(requests(AdFormat::Rewarded), 1);
    // This is 2.55 s after the first press, so the message has closed while the ad is still
    // loading.
    run(2.05);
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(m.IsDisPlayRewarded) << "no ad was held to destroy, so the first flow goes on";
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 3));
    // 3 s of loading plus the 1 s wait gives 4 s from the first press. A second press that
    // restarted the load would push this later.
    EXPECT_NEAR(now(), 4.0, 0.1);
}

TEST_F(RewardedTest, ALoadFailureWithoutTheFallbackSaysSoAndClearsTheFlow) {
    AdsManager& m = startWithTriggers([&](AdsManager& mm) { noFallback(mm); });
    network(AdFormat::Rewarded).fill = 0;
    askRewarded("freecoin");
    ASSERT_TRUE(runUntil([&] { return !m.IsDisPlayRewarded; }, 3));
    EXPECT_EQ(overlayText(), "Ads Not Available...");
    // IsCallRewarded marks a payout waiting for an interstitial. With the failover off it must
    // stay false, or a later interstitial could pay for this request.
    EXPECT_FALSE(m.IsCallRewarded);
    run(2.05);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(requests(AdFormat::Interstitial), 0);
}

// ---- the interstitial fallback ----------------------------------------------

TEST_F(RewardedTest, TheFallbackPaysAtTheInterstitialsImpressionNotItsClose) {
    AdsManager& m = startWithTriggers();
    network(AdFormat::Rewarded).fill = 0;
    bool interstitialStillUp = false;
    // The flag is sampled inside the payout callback because afterwards the flow is closed in
    // either order and the flag could no longer tell which came first.
    onPaid = [&] { interstitialStillUp = m.IsDisPlayInterstital; };
    askRewarded("free8000");
    // Arming the payout marks the handover: the rewarded flow is over, the interstitial flow has
    // begun, and the overlay stays up between the two.
    ASSERT_TRUE(runUntil([&] { return m.IsCallRewarded; }, 3));
    EXPECT_FALSE(m.IsDisPlayRewarded);
    EXPECT_TRUE(m.IsDisPlayInterstital);
    EXPECT_TRUE(overlayShown());

    ASSERT_TRUE(runUntil([&] { return bool(m.interstitialAd); }, 3));
    const double loadedAt = now();
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Interstitial; }, 3));
    // The interstitial waits 1.5 s after its load, against 1 s for a rewarded ad.
    EXPECT_NEAR(now() - loadedAt, 1.5, 0.05);
    sdk().dismiss();
    frame();
    EXPECT_EQ(paid, std::vector<std::string>{"free8000"});
    EXPECT_TRUE(interstitialStillUp) << "paid before the close event";
    EXPECT_FALSE(m.IsCallRewarded);
    EXPECT_FALSE(overlayShown());
}

// The payout belongs to the request that armed it: a later interstitial (the
// garage's Back, say) pays nothing, and neither does a fallback whose screen
// has gone by the time its interstitial shows.
TEST_F(RewardedTest, AFallbackThatCannotBeHadLeavesNothingForALaterInterstitial) {
    AdsManager& m = startWithTriggers();
    network(AdFormat::Rewarded).fill = 0;
    network(AdFormat::Interstitial).fill = 0;
    askRewarded("free2000");
    // Both conditions are needed. IsCallRewarded turns true as soon as the fallback starts, while
    // the interstitial flag drops only when that load has failed too.
    ASSERT_TRUE(runUntil([&] { return m.IsCallRewarded && !m.IsDisPlayInterstital; }, 5));
    EXPECT_EQ(overlayText(), "Ads Not Available This Time...");
    run(2.1);
    EXPECT_FALSE(overlayShown());

    // From here an interstitial can load and show, so a payout left armed would pay free2000 on
    // its impression.
    network(AdFormat::Interstitial).fill = 1;
    m.ShowInterstitialAd();
    EXPECT_FALSE(m.IsCallRewarded) << "another request drops the payout";
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Interstitial; }, 5));
    sdk().dismiss();
    frame();
    EXPECT_TRUE(paid.empty());
}

TEST_F(RewardedTest, AFallbackPaysOnlyTheTriggerItWasArmedFor) {
    AdsManager& m = startWithTriggers();
    network(AdFormat::Rewarded).fill = 0;
    // The 2 s load leaves time to replace the scene before the interstitial shows.
    network(AdFormat::Interstitial).latency = 2;
    askRewarded("free5000");
    ASSERT_TRUE(runUntil([&] { return m.IsCallRewarded; }, 3));
    // The screen goes; the next one's trigger holds a tag of an earlier request.
    loadText(R"({ "objects": [ { "name": "Other", "components": [ { "type": "ShowRewardedAd" } ] } ] })");
    ASSERT_EQ(rewarded().object().name, "Other");
    // Armed without an ad of its own, as if asked before the manager came up.
    auto manager = AdsManager::Instance;
    // With Instance empty, the press leaves its tag on the new trigger but starts no request. The
    // handle is then put back so the pending free5000 fallback can finish and meet a trigger
    // holding free8000.
    AdsManager::Instance.reset();
    askRewarded("free8000");
    AdsManager::Instance = manager;
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Interstitial; }, 5));
    sdk().dismiss();
    frame();
    EXPECT_TRUE(paid.empty());
    // The impression uses up the payout even though nobody was paid, so it cannot reach a later
    // ad.
    EXPECT_FALSE(m.IsCallRewarded);
}

TEST_F(RewardedTest, WhenBothPayoutsWaitTheRewardedInterstitialWinsAndOneImpressionClearsBoth) {
    AdsManager& m = startWithTriggers();
    network(AdFormat::Rewarded).fill = 0;
    network(AdFormat::RewardedInterstitial).fill = 0;
    askRewarded("freecoin");
    askRewardedInterstitial("respawn");
    // Both formats get no fill, so two payouts wait for the same interstitial.
    ASSERT_TRUE(runUntil([&] { return m.IsCallRewarded && m.IsCallRewardedInterstitial; }, 3));
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Interstitial; }, 5));
    sdk().dismiss();
    frame();
    // The freecoin payout is dropped, not kept for the next impression.
    EXPECT_EQ(paid, std::vector<std::string>{"respawn"});
    EXPECT_FALSE(m.IsCallRewarded);
    EXPECT_FALSE(m.IsCallRewardedInterstitial);
}

// A plain fallback would leave the overlay up with nothing to close it
// when no interstitial load can start (offline, or no unit id).
TEST_F(RewardedTest, AFallbackWithNoInterstitialToLoadClosesTheOverlayWithAMessage) {
    AdsManager& m = startWithTriggers();
    network(AdFormat::Rewarded).latency = 3;
    askRewarded("freecoin");
    run(1);
    rt->services().system().network = NetworkLink::Offline;  // fails the load under way
    frame();
    EXPECT_TRUE(m.IsCallRewarded);
    EXPECT_EQ(overlayText(), "Internet Not Available...");
    run(2.05);
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(m.IsCallRewarded) << "the payout still waits for an impression";

    rt->services().system().network = NetworkLink::Local;
    // The second way to have nothing to load: the link is back but the interstitial has no unit
    // id. The overlay must still close after its message.
    m.googleAdmob.AdmobinterstitalIds.AdmobInterstitalID.clear();
    network(AdFormat::RewardedInterstitial).fill = 0;
    askRewardedInterstitial("skiplevel");
    ASSERT_TRUE(runUntil([&] { return m.IsCallRewardedInterstitial; }, 5));
    run(2.05);
    EXPECT_FALSE(overlayShown());
}

TEST_F(RewardedTest, AFailedLoadAfterASkipLoadsNoFallbackInterstitial) {
    AdsManager& m = startWithTriggers();
    // The load fails at 20 s, well after the skip button appears at about 14 s, so the player can
    // skip first.
    network(AdFormat::Rewarded).latency = 20;
    network(AdFormat::Rewarded).fill = 0;
    askRewarded("freecoin");
    ASSERT_TRUE(runUntil([&] { return skipShown(); }, 20));
    m.CloseWindowbutton->click();
    // The failure still arms the payout after a skip, but the overlay is gone and no interstitial
    // may be requested behind the player's back.
    ASSERT_TRUE(runUntil([&] { return m.IsCallRewarded; }, 10));
    run(3);
    EXPECT_EQ(requests(AdFormat::Interstitial), 0);
    EXPECT_FALSE(overlayShown());

    // The skip ended with that request: the next one that gets no fill still closes its overlay.
    network(AdFormat::Rewarded).latency = 1;
    network(AdFormat::Interstitial).fill = 0;
    askRewarded("freecoin");
    // A new request clears the skip mark at once. If it lingered, this request's fallback would be
    // held back as well.
    EXPECT_FALSE(m.IsLoadingClose);
    ASSERT_TRUE(runUntil([&] { return !overlayShown(); }, 6));
    // The skipped request added none, so this single one belongs to the second press.
    EXPECT_EQ(requests(AdFormat::Interstitial), 1) << "its fallback was tried";
}

// ---- the rewarded interstitial ---------------------------------------------

TEST_F(RewardedTest, TheRewardedInterstitialPaysItsInLevelTag) {
    AdsManager& m = startWithTriggers();
    askRewardedInterstitial("revive");
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::RewardedInterstitial; }, 3));
    run(5.1);
    EXPECT_EQ(paid, std::vector<std::string>{"revive"});
    EXPECT_FALSE(m.IsDisPlayRewardedInterstitial);
    EXPECT_FALSE(m.rewardedInterstitialAd);
    EXPECT_FALSE(overlayShown());
}

// Tells whether the audio pause is already lifted one frame after the flow ends. A failed load
// online lifts it at once; offline it lasts until the message closes.
struct AudioCase {
    const char* name;
    bool online;
    bool releasedAtOnce;
};
// Makes GoogleTest print the case name in failures instead of the struct's raw bytes.
void PrintTo(const AudioCase& c, std::ostream* os) { *os << c.name; }

class RewardedInterstitialAudio : public RewardedTest, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(RewardedInterstitialAudio, NotAvailableReleasesTheAudioPause) {
    const AudioCase c = GetParam();
    AdsManager& m = startWithTriggers([&](AdsManager& mm) { noFallback(mm); });
    network(AdFormat::RewardedInterstitial).fill = 0;
    rt->services().audio().setPaused(true);
    if (!c.online) rt->services().system().network = NetworkLink::Offline;
    askRewardedInterstitial("revive");
    ASSERT_TRUE(runUntil([&] { return !m.IsDisPlayRewardedInterstitial; }, 3));
    frame();
    EXPECT_EQ(overlayText(), c.online ? "Ads Not Available..." : "Internet Not Available...");
    EXPECT_EQ(rt->services().audio().paused(), !c.releasedAtOnce);
    // Paused again so that the online case also has to prove the release at the message's close;
    // otherwise its earlier release would satisfy the check below.
    rt->services().audio().setPaused(true);
    run(2.05);
    EXPECT_FALSE(rt->services().audio().paused());
    EXPECT_FALSE(overlayShown());
}

INSTANTIATE_TEST_SUITE_P(Ads, RewardedInterstitialAudio,
                         ::testing::Values(AudioCase{"Online", true, true}, AudioCase{"Offline", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RewardedTest, ALoadedRewardedInterstitialShowsTheOverlayAgainEvenAfterASkip) {
    AdsManager& m = startWithTriggers();
    network(AdFormat::RewardedInterstitial).latency = 20;
    askRewardedInterstitial("respawn");
    ASSERT_TRUE(runUntil([&] { return skipShown(); }, 20));
    m.CloseWindowbutton->click();
    EXPECT_FALSE(overlayShown());
    ASSERT_TRUE(runUntil([&] { return bool(m.rewardedInterstitialAd); }, 10));
    // Finishing this load brings the overlay back. A plain rewarded ad that arrives after a skip
    // comes without it.
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::RewardedInterstitial; }, 3));
}

}  // namespace
}  // namespace adstest
