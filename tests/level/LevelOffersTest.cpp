/*
 * Checks what the gift, doubled-reward and vehicle-trial offers change in the stored keys, the
 * panels and the vehicle in play. The fake trigger only records a request, so the tests call the
 * manager's payout methods by hand, apart from the last one, which fires the recorded payouts.
 * Results travel from one level to the next through the preferences and the audio manager's flags,
 * which is why preferences that steer the start are written before the arena is loaded. Waits are
 * stepped over on the manual clock, with amounts chosen just past or just short of them.
 */
#include "LevelFixture.h"
#include "level/DoubleRewardTimer.h"
#include "platform/World.h"
#include "platform/physics/VehicleCamera.h"
#include "progress/ProgressKeys.h"

using trailpark::DoubleRewardTimer;

namespace {

// The gift, doubled-reward and trial offers on the arena; the payouts are
// called as the reward trigger calls them.
class OffersTest : public LevelTest {
protected:
    void SetUp() override {
        // The base has to run first: it registers the fake's type and creates the runtime that
        // addFake builds in. The object is kept across loads, so the ads pointer outlives each
        // startArena.
        LevelTest::SetUp();
        ads = &addFake<FakeRewardedAd>("RewardedAds");
    }

    // Completed with 12 coins picked up and the 500 bonus: 250 + 12 + 500.
    void complete762() {
        // The coins have to be set before LevelComplete adds them up. The 500 holds only when the
        // level is completed with at least 90 s on the countdown, so callers do it right after the
        // start.
        manager().totalcollectedcoin = 12;
        manager().LevelComplete();
        ASSERT_EQ(manager().totalreward, 762);
    }

    FakeRewardedAd* ads = nullptr;
};

TEST_F(OffersTest, TheGiftOfLevelOneIsVehicleThreeInTheNextLevel) {
    // Selectlevel is the level number plus 3, so 4 is level one.
    prefs().setInt("Selectlevel", 4);
    startArena();
    manager().presentcheck = true;
    manager().LevelComplete();
    runSeconds(2.1);
    ASSERT_TRUE(shown("Hud/Present"));
    manager().Level1Claim();
    EXPECT_EQ(ads->asked, std::vector<std::string>{"level1claim"});

    // Level1Claim has only asked for the ad; this call stands for the reward arriving.
    manager().Level1Gift();
    EXPECT_FALSE(shown("Hud/Present"));
    EXPECT_FALSE(manager().presentcheck);
    EXPECT_TRUE(manager().afterreward);
    EXPECT_EQ(prefs().getInt("4"), 1);
    EXPECT_EQ(prefs().getInt("Car"), 3);
    EXPECT_TRUE(audio().giftclaim);
    EXPECT_TRUE(shown("Hud/Complete")) << "straight on, without the victory wait";

    manager().Next();
    runSeconds(1.1);
    ASSERT_EQ(rt->world().activeScene().name, "Level02");
    // Level02 is a stub scene, so the arena is loaded again in its place. It reads the
    // Selectlevel, Car and giftclaim that the first play left behind.
    startArena();  // the next level, reached with the next-level button
    EXPECT_EQ(manager().CarNumber, 3);
    EXPECT_EQ(prefs().getInt("Car"), 3);
    EXPECT_FALSE(audio().giftclaim);
}

// The gift payouts and the spawn rules name the same vehicles: what a gift
// gives is what the level after it spawns.
TEST_F(OffersTest, EveryGiftIsOwnedAndSpawnsInTheLevelAfterIt) {
    struct Gift {
        int level;
        void (trailpark::Manager::*pay)();
        int car;
    };
    using M = trailpark::Manager;
    // The pairs are written out by hand: taking them from the code under test would let both sides
    // change together unnoticed.
    for (const Gift& g : {Gift{1, &M::Level1Gift, 3}, Gift{3, &M::Level3Gift, 5}, Gift{5, &M::Level5Gift, 4},
                          Gift{7, &M::Level7Gift, 2}, Gift{9, &M::Level9Gift, 8}, Gift{11, &M::Level11Gift, 6},
                          Gift{13, &M::Level13Gift, 7}, Gift{15, &M::Level15Gift, 9}}) {
        SCOPED_TRACE("level " + std::to_string(g.level));
        prefs().setInt("Car", 0);
        prefs().setInt("Selectlevel", g.level + 3);
        startArena();
        (manager().*g.pay)();
        EXPECT_EQ(prefs().getInt(trailpark::keys::vehicleOwned(g.car)), 1);
        EXPECT_EQ(prefs().getInt("Car"), g.car);
        prefs().setInt("Car", 0);  // the spawn rule alone must pick the gift
        // For the gift of level 3 the payout ran with Selectlevel 6 and the arena now starts with
        // 7. The flag raised by the payout is still set in the audio manager, and with Car at 0
        // only that can lead to vehicle 5.
        prefs().setInt("Selectlevel", g.level + 4);
        startArena();
        EXPECT_EQ(manager().CarNumber, g.car);
    }
}

TEST_F(OffersTest, DecliningTheGiftGoesToTheCompletePanelAndKeepsThePresent) {
    startArena();
    manager().presentcheck = true;
    // Both offers are on, so the test also shows that declining the gift does not fall through to
    // the doubled reward.
    manager().doublereward = true;
    manager().LevelComplete();
    runSeconds(2.1);
    manager().NoThanks();
    EXPECT_FALSE(shown("Hud/Present"));
    EXPECT_FALSE(shown("Hud/Victory"));
    EXPECT_TRUE(shown("Hud/Complete"));
    EXPECT_FALSE(shown("Hud/Double")) << "no doubled reward on this path";
    EXPECT_TRUE(manager().presentcheck);
    runSeconds(1.6);
    EXPECT_TRUE(shown("Hud/Complete/Buttons"));
}

TEST_F(OffersTest, TheDoubledRewardPaysTheTotalAgainAndShowsIt) {
    startArena();
    manager().doublereward = true;
    complete762();
    runSeconds(2.1);
    manager().DoubleLevelReward();
    EXPECT_EQ(ads->asked, std::vector<std::string>{"doublelevelreward"});

    // LevelComplete has paid 762 already; the payout adds the same amount again, which makes 1524.
    manager().DoubleReward();
    EXPECT_EQ(text("Hud/Complete/Total"), "1524");
    EXPECT_EQ(prefs().getInt("Coins"), 1524);
    EXPECT_FALSE(manager().doublereward);
    // This flag also keeps an automatic count that is still running from claiming a second time.
    EXPECT_TRUE(manager().nothanks);
    EXPECT_FALSE(shown("Hud/Double"));
    EXPECT_TRUE(shown("Hud/Complete")) << "the player is not left on the victory banner";
    runSeconds(1.6);
    EXPECT_TRUE(shown("Hud/Complete/Buttons"));
}

TEST_F(OffersTest, ASecondDoublingAddsTwiceTheFirstTotal) {
    startArena();
    complete762();
    manager().DoubleRewardGift();  // the automatic claim's payout
    EXPECT_EQ(prefs().getInt("Coins"), 1524);
    // The total stands at 1524 after the first payout and is paid again in full: 762 + 762 + 1524
    // = 3048.
    manager().DoubleReward();  // then the accept button's
    EXPECT_EQ(prefs().getInt("Coins"), 1524 + 1524);
    EXPECT_EQ(text("Hud/Complete/Total"), "3048");
}

class DoubleCount : public OffersTest {
protected:
    // Completed with the offer on; the panel shows 2 s later.
    void completeWithTheOffer() {
        startArena();
        doubler = &obj("Hud/Double").attach<DoubleRewardTimer>();
        // Switched off by hand, so that enabled() later tells when the offer itself has turned the
        // timer on.
        doubler->setEnabled(false);
        countLabel = &rt->world().createObject("Count", &obj("Hud/Double")).attach<tp::Text>();
        manager().rewardcountdownText = countLabel->ref<tp::Text>();
        manager().doublereward = true;
        manager().LevelComplete();
        // These are 120 frames of 1/60 s, so the panel has only just come up and the times in the
        // tests count from here.
        runSeconds(2.0);
        ASSERT_TRUE(shown("Hud/Double"));
    }
    // The automatic claim asks with the tag "doublelevelrewards". The accept button's tag lacks
    // the final s and is not counted here.
    int claims() { return int(std::count(ads->asked.begin(), ads->asked.end(), "doublelevelrewards")); }

    DoubleRewardTimer* doubler = nullptr;
    tp::Text* countLabel = nullptr;
};

TEST_F(DoubleCount, CountsFiveToOneAndClaimsItselfEightSecondsAfterThePanel) {
    completeWithTheOffer();
    // The remarks give the time since the panel. Checks on both sides of a change, 2.9 and 3.1 or
    // 7.9 and 8.1, pin it to within 0.2 s.
    runSeconds(2.9);
    EXPECT_FALSE(doubler->enabled());
    runSeconds(0.2);  // 3.1 s after the panel
    EXPECT_TRUE(doubler->enabled());
    EXPECT_TRUE(tp::Log::contains("RewardInitialize"));
    runSeconds(1.0);  // 4.1
    EXPECT_EQ(countLabel->text, "5");
    runSeconds(0.8);  // 4.9
    EXPECT_EQ(countLabel->text, "4");
    runSeconds(2.4);  // 7.3
    EXPECT_EQ(countLabel->text, "1");
    EXPECT_EQ(claims(), 0);
    runSeconds(0.6);  // 7.9
    EXPECT_EQ(claims(), 0);
    runSeconds(0.2);  // 8.1
    EXPECT_EQ(claims(), 1);
    EXPECT_FALSE(shown("Hud/Double"));
    EXPECT_TRUE(shown("Hud/Complete"));
    // A longer run shows that the claim is made once and not repeated.
    runSeconds(5);
    EXPECT_EQ(claims(), 1);
}

TEST_F(DoubleCount, DecliningBeforeTheCountEndsAsksForNoAd) {
    completeWithTheOffer();
    runSeconds(5);
    manager().NoThanksDoubleReward();
    EXPECT_FALSE(shown("Hud/Double"));
    EXPECT_FALSE(shown("Hud/Victory"));
    EXPECT_TRUE(shown("Hud/Complete"));
    // This reaches 10 s after the panel, well past the 8 s at which an untouched count would
    // claim.
    runSeconds(5);
    EXPECT_EQ(claims(), 0);
}

TEST_F(DoubleCount, ACountThatRunsOutAfterTheOfferWasTakenClaimsNothing) {
    completeWithTheOffer();
    runSeconds(5);
    manager().nothanks = true;  // as the payout of the accept button leaves it
    // At 9 s the count has run down to 0, yet the flag holds the claim back.
    runSeconds(4);
    EXPECT_EQ(manager().rewardcountdowntime, 0);
    EXPECT_EQ(claims(), 0);
}

TEST_F(OffersTest, TheTrialVehicleIsDrivenInThisPlayOnly) {
    // From Selectlevel 4 or 5 the start picks the vehicle itself; 8 leaves the stored one, so
    // vehicle 4 is spawned.
    prefs().setInt("Selectlevel", 8);
    prefs().setInt("Car", 4);
    startArena();
    tp::Object* first = vehicle();
    manager().vehiclenumberontrypanel = 7;
    // A distance far from 9 shows that the swap sets the camera and does not merely find it right.
    manager().rcccam->distance = 20;
    manager().TryVehicle();
    EXPECT_EQ(ads->asked, std::vector<std::string>{"tryvehicle"});

    manager().TryNewVehicle();
    ASSERT_NE(vehicle(), first);
    EXPECT_FALSE(first->shownSelf()) << "the first vehicle stays, hidden";
    EXPECT_EQ(trailpark::Player::Instance->object().name, first->name);
    EXPECT_FALSE(shown("Hud/Objective"));
    EXPECT_EQ(manager().CarNumber, 7);
    EXPECT_FLOAT_EQ(manager().rcccam->distance, 9);
    EXPECT_FLOAT_EQ(manager().rcccam->height, 2.4f);
    EXPECT_EQ(manager().rccaudio->parent(), vehicle());
    // The trial changes the manager's CarNumber but not the stored key, and that is what makes the
    // restart below return to vehicle 4.
    EXPECT_EQ(prefs().getInt("Car"), 4);

    manager().Restart();
    runSeconds(1.1);
    rt->frame();
    EXPECT_EQ(manager().CarNumber, 4) << "a restart spawns the stored vehicle";
}

TEST_F(OffersTest, ATrialOfAVehicleTheLevelLacksKeepsTheVehicleInPlay) {
    startArena();
    tp::Object* first = vehicle();
    // The vehicles run from 0 to 9, so 12 has no template; the request is logged and the play goes
    // on.
    manager().vehiclenumberontrypanel = 12;
    manager().TryNewVehicle();
    EXPECT_EQ(vehicle(), first);
    EXPECT_TRUE(first->shownSelf());
    EXPECT_TRUE(tp::Log::contains("vehiclenumberontrypanel 12"));
}

}  // namespace

// Each offer's request carries its own payout: the reward lands on the
// manager of the level, whatever the tag says.
TEST_F(OffersTest, EachOfferIsPaidThroughItsOwnPayout) {
    prefs().setInt("Selectlevel", 4);
    startArena();
    complete762();
    manager().DoubleLevelReward();
    // reward() fires the latest recorded payout, so each request has to be paid before the next
    // one is made.
    ads->reward();
    EXPECT_EQ(prefs().getInt("Coins"), 1524);
    manager().Level1Claim();
    ads->reward();
    EXPECT_EQ(prefs().getInt("Car"), 3);
    EXPECT_EQ(prefs().getInt("4"), 1);
    manager().TryVehicle();
    EXPECT_FLOAT_EQ(ads->delays.back(), 0.5f) << "the trial swaps the vehicle a moment after the ad";
    ads->reward();
    EXPECT_EQ(manager().CarNumber, manager().vehiclenumberontrypanel);
    EXPECT_EQ(ads->asked, (std::vector<std::string>{"doublelevelreward", "level1claim", "tryvehicle"}));
}
