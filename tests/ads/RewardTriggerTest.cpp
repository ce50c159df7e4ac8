/*
 * Checks whose payout runs when a rewarded ad pays out, and when none does. A request stores its
 * tag and payout in the registered trigger and asks the manager for an ad; the reward later goes
 * to whichever trigger is registered by then. The tests therefore replace requests, hide or
 * destroy triggers and leave out the manager between those two moments, then read the tags
 * collected in paid.
 */
#include "AdsFixture.h"
#include "ads/AdsGamePort.h"
#include "platform/World.h"

namespace adstest {
namespace {

// A screen asks for a rewarded ad with its own payout; the trigger pays the
// latest request when the ads manager reports the reward.
class TriggerTest : public AdsTest {
protected:
    AdsManager& startWithTriggers() { return start(kTriggers); }
    // Dereferences the registered trigger unchecked, so a shown trigger must exist before this or
    // reward() is called.
    ShowRewardedAd& trigger() { return *ShowRewardedAd::instance.get(); }
    void reward() { trigger().Get_RewardedAd_User_ReWard(); }
};

TEST_F(TriggerTest, TheLatestRequestIsPaidWhenTheRewardArrives) {
    startWithTriggers();
    askRewarded("freecoin");
    run(0.5);
    askRewarded("free5000");  // a second press: the first ad still plays
    EXPECT_EQ(trigger().RewardType, "free5000");
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 5));
    run(5.1);
    EXPECT_EQ(paid, std::vector<std::string>{"free5000"});
}

TEST_F(TriggerTest, ADelayedPayoutWaitsItsGameTimeAndGoesWithItsTrigger) {
    // No manager: the requests show no ad, the rewards are raised by hand.
    loadText(std::string(R"({ "objects": [ )") + kTriggers + "] }");
    frame();
    for (float delay : {0.2f, 0.5f}) {
        SCOPED_TRACE(delay);
        paid.clear();
        askRewarded("later", delay);
        reward();
        // Stops 0.04 s short of the delay, then goes 0.04 s past it: for 0.2 that is 0.16 s with
        // nothing paid and 0.24 s with the payout made.
        run(delay - 0.04);
        EXPECT_TRUE(paid.empty());
        run(0.08);
        EXPECT_EQ(paid, std::vector<std::string>{"later"});
    }
    // Scaled time: a paused game holds the payout back.
    paid.clear();
    rt->setTimeScale(0);
    // There is no new request here: the trigger still holds the last one, with its 0.5 s delay,
    // and a further reward pays it again.
    reward();
    run(2);
    EXPECT_TRUE(paid.empty());
    rt->setTimeScale(1);
    run(0.6);
    EXPECT_EQ(paid.size(), 1u);
    // A trigger gone before its delayed payout runs pays nothing.
    paid.clear();
    reward();
    rt->world().destroy(*rt->world().findPath("Triggers"));
    run(1);
    EXPECT_TRUE(paid.empty());
}

TEST_F(TriggerTest, ARequestFromSceneDataNamesItsTagAndPaysNothing) {
    startWithTriggers();
    askRewarded("freecoin");
    // Only a tag is passed, so this request replaces the earlier payout as well as the earlier
    // tag.
    trigger().ShowAd("get1000coin");
    EXPECT_EQ(trigger().RewardType, "get1000coin");
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 5));
    run(5.1);
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(paid.empty()) << "the earlier request was replaced";
}

TEST_F(TriggerTest, TheRewardedInterstitialPaysItsLatestRequestAtOnce) {
    startWithTriggers();
    askRewardedInterstitial("respawn");
    askRewardedInterstitial("skiplevel");
    // No frame runs between the reward and the check, so a payout put off to a later frame would
    // fail here.
    ShowInterstitialRewardedAd::instance->Get_ReWardInterstitial_User_ReWard();
    EXPECT_EQ(paid, std::vector<std::string>{"skiplevel"});
}

TEST_F(TriggerTest, ATriggerHiddenWhileItsAdShowsLosesThePayout) {
    startWithTriggers();
    askRewarded("freecoin");
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 5));
    // Hiding the trigger empties the instance while the ad plays on to its end, so the reward
    // finds nobody to pay.
    rt->world().findPath("Triggers")->setShown(false);
    EXPECT_FALSE(ShowRewardedAd::instance);
    run(5.1);
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(paid.empty());
}

TEST_F(TriggerTest, TheLastTriggerShownIsRegisteredAndHidingAnyClearsIt) {
    start(R"({ "name": "A", "components": [ { "type": "ShowRewardedAd" } ] },
             { "name": "B", "components": [ { "type": "ShowRewardedAd" } ] })");
    Object* a = rt->world().findPath("A");
    Object* b = rt->world().findPath("B");
    EXPECT_EQ(ShowRewardedAd::instance.get(), b->findComponent<ShowRewardedAd>());
    // A is not the registered trigger, B is, yet hiding A empties the instance and B, though still
    // shown, is not put back.
    a->setShown(false);
    EXPECT_FALSE(ShowRewardedAd::instance);
    a->setShown(true);
    EXPECT_EQ(ShowRewardedAd::instance.get(), a->findComponent<ShowRewardedAd>());
}

TEST_F(TriggerTest, WithNoManagerTheTagIsKeptAndNothingIsAsked) {
    loadText(std::string(R"({ "objects": [ )") + kTriggers + "] }");
    frame();
    ASSERT_FALSE(AdsManager::Instance);
    askRewarded("freecoin");
    EXPECT_EQ(trigger().RewardType, "freecoin");
    run(1);
    EXPECT_EQ(sdk().count(Kind::Request), 0);
    EXPECT_TRUE(paid.empty());
}

TEST_F(TriggerTest, NoTriggerWhenTheRewardArrivesPaysNothing) {
    AdsManager& m = start();
    // The manager is asked directly in a scene without triggers, so the ad plays and its reward
    // must pass without a receiver.
    m.ShowAdmobRewardedAd();
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 5));
    run(5.1);
    EXPECT_TRUE(paid.empty());
    EXPECT_FALSE(m.IsDisPlayRewarded);
}

// The game's port reaches the manager and the triggers only while they exist.
TEST_F(TriggerTest, ThePortAsksTheManagerAndTheRegisteredTriggers) {
    AdsGamePort port;
    // This payout is dropped, not kept for later: the check of paid below finds "free2000" alone.
    port.showRewarded("freecoin", recorder("freecoin"), 0);  // nothing in the scene yet
    AdsManager& m = startWithTriggers();
    port.useInterstitialUnit("unit-7");
    EXPECT_EQ(m.googleAdmob.AdmobinterstitalIds.AdmobInterstitalID, "unit-7");
    port.showRewarded("free2000", recorder("free2000"), 0);
    EXPECT_EQ(trigger().RewardType, "free2000");
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 5));
    run(5.1);
    EXPECT_EQ(paid, std::vector<std::string>{"free2000"});
    port.showRewardedInterstitial("revive", recorder("revive"));
    EXPECT_EQ(ShowInterstitialRewardedAd::instance->RewardType, "revive");
}

}  // namespace
}  // namespace adstest
