/*
 * Checks how a level sets itself up, chooses and spawns its vehicle, pays for completion and
 * reports failure. The tests drive the miniature arena on the manual clock and read back
 * preferences, label texts, shown objects and what the fake ads and analytics recorded. Memory
 * size, preferences and the audio manager's flags steer the start, so they are set before the
 * arena is loaded, while values for the ending are put on the manager and its timer between the
 * start and the call that ends the level. Tables of cases hold the inputs beside the expected
 * results.
 */
#include "LevelFixture.h"
#include "level/DoubleRewardTimer.h"
#include "platform/Image.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "platform/World.h"
#include "platform/physics/VehicleController.h"

using trailpark::Manager;

namespace {

// mb is the input; the other fields are what the level has to leave behind for it.
struct MemoryCase {
    int mb;
    bool weatherAndProps, bakedLight, realtimeLight;
    int quality, textureLimit, budget;
};

class QualityByMemory : public LevelTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(QualityByMemory, SwitchesTheLevelsObjectsAndSettings) {
    const MemoryCase& c = GetParam();
    rt->services().system().overrideMemoryMB(c.mb);
    rt->services().system().quality = {1, 1, 1, 10};  // values no rule writes
    // The arena is loaded without running a frame, so the switching has to be done while the
    // components are created. The memory size therefore has to be overridden before this call.
    loadArena();
    EXPECT_TRUE(shown("Env"));
    EXPECT_EQ(shown("Rain"), c.weatherAndProps);
    EXPECT_EQ(shown("Env/Props"), c.weatherAndProps);
    EXPECT_EQ(shown("BakedLight"), c.bakedLight);
    EXPECT_EQ(shown("RealtimeLight"), c.realtimeLight);
    auto& q = rt->services().system().quality;
    EXPECT_EQ(q.level, c.quality);
    EXPECT_EQ(q.textureLimit, c.textureLimit);
    EXPECT_EQ(q.particleRayBudget, c.budget);
    EXPECT_EQ(q.shadows, 1) << "the level leaves shadows alone";
}

// The rows sit 1 MB on either side of the limit. Below 6000 the rain and props go and the quality
// falls to 0 with texture limit 2; above it the quality rises to 3 with limit 0. At 6000 the 1, 1
// and 10 set by the test must survive, so neither branch may run.
INSTANTIATE_TEST_SUITE_P(Memory, QualityByMemory,
                         ::testing::Values(MemoryCase{5999, false, true, false, 0, 2, 32},
                                           MemoryCase{6000, true, true, true, 1, 1, 10},  // exactly 6000: as authored
                                           MemoryCase{6001, true, false, true, 3, 0, 64}));

struct MusicCase {
    int selectlevel;
    const char* music;
};

class LevelStartMusic : public LevelTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(LevelStartMusic, PlaysByBuildIndexAndCopiesTheLevelIntoCurrentLevel) {
    // The start copies this key into currentLevel, so it has to be stored before the arena runs.
    prefs().setInt("Selectlevel", GetParam().selectlevel);
    startArena();
    EXPECT_EQ(audio().musicSource->clip->name, GetParam().music);
    EXPECT_TRUE(audio().musicSource->isPlaying);
    EXPECT_EQ(audio().currentLevel, GetParam().selectlevel);
}

// In these rows the even numbers play GamePlay and the odd ones GamePlay2, with a pair from each
// end of the range 4 to 19.
INSTANTIATE_TEST_SUITE_P(Levels, LevelStartMusic,
                         ::testing::Values(MusicCase{4, "GamePlay"}, MusicCase{5, "GamePlay2"},
                                           MusicCase{18, "GamePlay"}, MusicCase{19, "GamePlay2"}));

TEST_F(LevelTest, LevelStartResetsTimeAudioAndLabels) {
    // The clock and the audio are put in the opposite of the expected state, so the checks fail
    // unless the start resets them.
    rt->setTimeScale(0);
    rt->services().audio().setPaused(true);
    startArena();
    EXPECT_EQ(rt->time().timeScale, 1);
    EXPECT_FALSE(rt->services().audio().paused());
    // A quarter of the player's music volume (0.6), the effects at the sound volume (0.8).
    EXPECT_FLOAT_EQ(audio().musicSource->volume, 0.25f * 0.6f);
    EXPECT_FLOAT_EQ(audio().sfxSource->volume, 0.8f);
    EXPECT_FLOAT_EQ(obj("Hud/Paused/Sound").findComponent<tp::Slider>()->value, 0.8f);
    EXPECT_FLOAT_EQ(obj("Hud/Paused/Music").findComponent<tp::Slider>()->value, 0.6f);
    EXPECT_EQ(text("Hud/Coins"), "0");
    // The label shows the arena's own levelnumber of 6; this test stores no Selectlevel.
    EXPECT_EQ(text("Hud/LevelNumber"), "6");
    EXPECT_EQ(manager().timer.get(), &timer());
    EXPECT_FALSE(obj("Cow").findComponent<tp::AudioSource>()->enabled()) << "animals start silent";
    EXPECT_EQ(manager().sp, obj("Spawn").transform().rotation());
}

TEST_F(LevelTest, LevelStartSetsTheLevelInterstitialUnit) {
    // The fake has to exist before the start, because the port drops the unit when no ads manager
    // is in the scene.
    auto& ads = addFake<FakeAdsManager>("Ads");
    startArena();
    EXPECT_EQ(ads.interstitialUnit, "level-interstitial-unit");
}

// carBefore is the stored Car key at the start of the level, carAfter both the key and the spawned
// vehicle afterwards.
struct VehicleCase {
    const char* name;
    bool viaGarage, gift;
    int selectlevel, carBefore, carAfter;
};

class VehicleRules : public LevelTest, public ::testing::WithParamInterface<VehicleCase> {};

TEST_P(VehicleRules, ChooseTheVehicleAndSpawnItAtTheStart) {
    const VehicleCase& c = GetParam();
    prefs().setInt("Selectlevel", c.selectlevel);
    prefs().setInt("Car", c.carBefore);
    // The audio manager comes with the splash scene, so its flags can be set before the arena
    // exists, as the garage or a gift in an earlier level would leave them.
    audio().vehicleselectioncheck = c.viaGarage;
    audio().giftclaim = c.gift;
    startArena();
    EXPECT_EQ(prefs().getInt("Car"), c.carAfter);
    EXPECT_EQ(manager().CarNumber, c.carAfter);
    ASSERT_NE(vehicle(), nullptr);
    EXPECT_EQ(vehicle()->transform().position(), obj("Start").transform().position());
    EXPECT_FALSE(audio().giftclaim);
    ASSERT_NE(manager().rccaudio.get(), nullptr);
    EXPECT_EQ(manager().rccaudio->name, "All Audio Sources");
    EXPECT_EQ(manager().rccaudio->parent(), vehicle());
    EXPECT_FALSE(manager().rccaudio->shownSelf()) << "the engine stays quiet until the intro is over";
}

// A choice from the garage beats the others: GarageAndGift keeps 4, although the gift rule for
// Selectlevel 5 would give 3. A gift flag on a level that follows no gift, such as 6, keeps the
// stored vehicle. With neither flag, 4 forces vehicle 0 and 5 forces 9, while 8 keeps what is
// stored. The names become parts of test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, VehicleRules,
                         ::testing::Values(VehicleCase{"GarageChoiceStands", true, false, 4, 7, 7},
                                           VehicleCase{"GiftAfterLevel1", false, true, 5, 0, 3},
                                           VehicleCase{"GiftAfterLevel3", false, true, 7, 0, 5},
                                           VehicleCase{"GiftAfterLevel15", false, true, 19, 1, 9},
                                           VehicleCase{"GiftWithoutGiftLevel", false, true, 6, 2, 2},
                                           VehicleCase{"FirstLevel", false, false, 4, 6, 0},
                                           VehicleCase{"SecondLevel", false, false, 5, 6, 9},
                                           VehicleCase{"LaterLevel", false, false, 8, 6, 6},
                                           VehicleCase{"GarageAndGift", true, true, 5, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, AStoredCarOutsideTheTableSpawnsVehicleZeroAndRepairsTheKey) {
    // Vehicles are numbered 0 to 9, so these are the nearest values outside on either side.
    for (int bad : {10, -1}) {
        tp::Log::clear();
        // Levels 4 and 5 would choose a vehicle themselves and hide the bad value; 8 uses the
        // stored one.
        prefs().setInt("Selectlevel", 8);
        prefs().setInt("Car", bad);
        startArena();
        ASSERT_NE(vehicle(), nullptr);
        EXPECT_EQ(manager().CarNumber, 0);
        EXPECT_EQ(prefs().getInt("Car"), 0);
        EXPECT_TRUE(tp::Log::contains("Car holds " + std::to_string(bad)));
    }
}

TEST_F(LevelTest, EarlyLevelsSpawnTheirVehicleWhenTheObjectivePanelFirstRuns) {
    // Level number 3 makes the arena an early level, and the panel starts hidden so that the test
    // decides when it first runs. The edits match the dumped text exactly, without blanks after
    // the colons; one that finds nothing returns an error, which this assertion reports.
    ASSERT_EQ(loadArenaVariant(*rt, {{"\"levelnumber\":6", "\"levelnumber\":3"},
                                     {"\"name\":\"Objective\"", "\"name\":\"Objective\",\"active\":false"}}),
              std::nullopt);
    // The camera is hidden by hand, so finding it shown at the end proves that the spawn brought
    // it back.
    obj("Camera").setShown(false);
    rt->runFrames(10);
    EXPECT_TRUE(rt->world().findAll<trailpark::Player>(true).empty());
    obj("Hud/Objective").setShown(true);
    EXPECT_FALSE(shown("Hud/Controls")) << "the panel hides the controls of an early level";
    // Showing the panel hides the controls at once, but the vehicle has to wait for the panel's
    // first frame.
    EXPECT_TRUE(rt->world().findAll<trailpark::Player>(true).empty());
    rt->frame();
    EXPECT_NE(vehicle(), nullptr);
    EXPECT_TRUE(shown("Camera"));
}

TEST_F(LevelTest, ClosingTheObjectivePanelOfALaterLevelBringsBackSoundAnimalsAndControls) {
    startArena();
    obj("Hud/Controls").setShown(false);
    // The list is emptied so that the last sound played can only come from closing the panel.
    rt->services().audio().clearPlayed();
    obj("Hud/Objective").setShown(false);
    EXPECT_TRUE(shown("Hud/Controls"));
    EXPECT_TRUE(obj("Cow").findComponent<tp::AudioSource>()->enabled());
    ASSERT_FALSE(rt->services().audio().played().empty());
    EXPECT_EQ(rt->services().audio().played().back().clip, "Engine");
    // The engine's sound object returns about 1 s after the panel closes, so it is checked at 0.9
    // s and at 1.1 s.
    runSeconds(0.9);
    EXPECT_FALSE(manager().rccaudio->shownSelf());
    runSeconds(0.2);
    EXPECT_TRUE(manager().rccaudio->shownSelf());
}

// ---- completion -------------------------------------------------------------------

struct RewardCase {
    float timeLeft;
    int collected, bonus;
};

class CompletionReward : public LevelTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(CompletionReward, PaysLevelCoinsPickUpsAndTheTimeBonus) {
    const RewardCase& c = GetParam();
    // A balance of 100 shows that the reward is added to the coins and does not replace them.
    prefs().setInt("Coins", 100);
    startArena();
    manager().totalcollectedcoin = c.collected;
    // The countdown is set directly, after the start and right before completion, so that no frame
    // can run it below the limit under test.
    timer().timer = c.timeLeft;
    manager().LevelComplete();
    EXPECT_EQ(prefs().getInt("Coins"), 100 + 250 + c.collected + c.bonus);
    EXPECT_EQ(text("Hud/Complete/LevelReward"), "250+" + std::to_string(c.collected));
    EXPECT_EQ(text("Hud/Complete/TimeReward"), std::to_string(c.bonus));
    EXPECT_EQ(text("Hud/Complete/Total"), std::to_string(250 + c.collected + c.bonus));
    EXPECT_EQ(manager().totalreward, 250 + c.collected + c.bonus);
    EXPECT_EQ(manager().timereward, c.bonus);
    EXPECT_TRUE(manager().check);
    EXPECT_FALSE(timer().enabled()) << "the countdown stops where the bonus read it";
    EXPECT_FALSE(audio().musicSource->isPlaying);
}

// The larger bonus begins at exactly 90 s left. The first row pays 250 + 12 + 500 = 762 and leaves
// 862 coins; the second, a tenth of a second short, pays 562 and leaves 662.
INSTANTIATE_TEST_SUITE_P(Bonus, CompletionReward,
                         ::testing::Values(RewardCase{90.0f, 12, 500}, RewardCase{89.9f, 12, 300},
                                           RewardCase{0.5f, 0, 300}, RewardCase{179, 3, 500}));

struct ProgressCase {
    const char* name;
    int selectlevel, unlocked;
    bool openedByAd;
    int selectAfter, unlockedAfter;
};

class CompletionProgress : public LevelTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(CompletionProgress, AdvancesTheKeysOrLeavesThem) {
    const ProgressCase& c = GetParam();
    prefs().setInt("Selectlevel", c.selectlevel);
    prefs().setInt("Unlock_Level", c.unlocked);
    startArena();
    // The flag is read on completion, so it can be set after the start.
    audio().unlockAd = c.openedByAd;
    manager().LevelComplete();
    EXPECT_EQ(prefs().getInt("Selectlevel"), c.selectAfter);
    EXPECT_EQ(prefs().getInt("Unlock_Level"), c.unlockedAfter);
    EXPECT_GT(prefs().getInt("Coins"), 0) << "coins are paid in every case";
}

// A level counts as the newest when Selectlevel is Unlock_Level plus 4: 7 with 3 moves both keys
// on, to 8 and 4. In an older level, 5 with 3, only Selectlevel moves. At 19 with 15 there is no
// next level, and a level opened by an ad leaves both keys as they are.
INSTANTIATE_TEST_SUITE_P(Table, CompletionProgress,
                         ::testing::Values(ProgressCase{"NewestLevel", 7, 3, false, 8, 4},
                                           ProgressCase{"OlderLevel", 5, 3, false, 6, 3},
                                           ProgressCase{"NewestAt18", 18, 14, false, 19, 15},
                                           ProgressCase{"LastLevel", 19, 15, false, 19, 15},
                                           ProgressCase{"OpenedByAd", 9, 2, true, 9, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, CompletionShowsVictoryThenInterstitialThenCompletePanelAndItsButtons) {
    auto& ads = addFake<FakeAdsManager>("Ads");
    auto& analytics = addFake<FakeAnalytics>("Analytics");
    int completedEvents = 0;
    startArena();
    // The listener is added after the start, because the manager exists only once the arena is
    // loaded, and before LevelComplete, which raises the event.
    manager().OnLevelComplete.addCall([&] { ++completedEvents; });
    manager().LevelComplete();
    EXPECT_EQ(analytics.events, std::vector<std::string>{"md_1_complete_level_6"});
    EXPECT_EQ(completedEvents, 1);
    EXPECT_TRUE(shown("Hud/Victory"));
    // The victory banner stands for 2 s, checked at 1.9 s and 2.1 s. The interstitial and the
    // complete panel both come at its end, and the buttons follow after a wait of their own.
    runSeconds(1.9);
    EXPECT_EQ(ads.interstitials, 0);
    EXPECT_FALSE(shown("Hud/Complete"));
    runSeconds(0.2);
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_TRUE(ads.lastWithOverlay);
    EXPECT_TRUE(shown("Hud/Complete"));
    EXPECT_FALSE(shown("Hud/Complete/Buttons"));
    runSeconds(1.6);
    EXPECT_TRUE(shown("Hud/Complete/Buttons"));
}

TEST_F(LevelTest, CompletionOffersTheGiftOrTheDoubledRewardBeforeTheCompletePanel) {
    startArena();
    manager().presentcheck = true;
    manager().LevelComplete();
    runSeconds(2.1);
    EXPECT_TRUE(shown("Hud/Present"));
    EXPECT_FALSE(shown("Hud/Complete"));

    // The arena is loaded again to get a new manager, on which the gift offer of the first half is
    // no longer set.
    startArena();
    auto& doubler = obj("Hud/Double").attach<trailpark::DoubleRewardTimer>();
    manager().doublereward = true;
    manager().LevelComplete();
    runSeconds(2.1);
    EXPECT_TRUE(shown("Hud/Double"));
    EXPECT_EQ(doubler.runningSequences(), 1) << "the count is under way";
    EXPECT_FALSE(shown("Hud/Complete"));

    // After a payout the sequence goes straight on, without the victory wait.
    manager().doublereward = false;
    manager().afterreward = true;
    // startSequence runs up to the first wait before it returns, so the panel can be checked
    // without a frame in between.
    manager().startSequence(manager().CompleteDelay());
    EXPECT_TRUE(shown("Hud/Complete"));
}

TEST_F(LevelTest, FailureReportsStopsTheMusicAndLeavesTheCountdownRunning) {
    auto& analytics = addFake<FakeAnalytics>("Analytics");
    startArena();
    int failed = 0;
    manager().OnLevelFailed.addCall([&] { ++failed; });
    // The engine's sound object is still hidden at this point, so it is shown by hand; otherwise
    // the check that failure hides it would pass without anything being done.
    manager().rccaudio->setShown(true);
    float before = timer().timer;
    manager().LevelFailed();
    EXPECT_EQ(analytics.events, std::vector<std::string>{"md_1_fail_level_6"});
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(audio().musicSource->isPlaying);
    EXPECT_FALSE(manager().rccaudio->shownSelf());
    EXPECT_FALSE(shown("Hud/Failed")) << "what the player sees is wired to the event";
    runSeconds(1);
    // Nearly the whole second must have gone from the countdown. Completion, by contrast, switches
    // the timer off.
    EXPECT_LT(timer().timer, before - 0.9f);
}

TEST_F(LevelTest, VehicleFivesOwnSoundFollowsPauseAndCompletion) {
    prefs().setInt("Selectlevel", 8);
    prefs().setInt("Car", 5);
    startArena();
    // This is the sound source on the vehicle itself, separate from the engine sounds under
    // rccaudio.
    auto* own = vehicle()->findComponent<tp::AudioSource>();
    manager().Pause();
    EXPECT_FALSE(own->enabled());
    manager().Resume();
    EXPECT_TRUE(own->enabled());
    manager().LevelComplete();
    EXPECT_FALSE(own->enabled());
}

TEST_F(LevelTest, AnotherVehicleKeepsTheOwnSoundOfItsTemplate) {
    prefs().setInt("Selectlevel", 8);
    prefs().setInt("Car", 4);
    startArena();
    manager().Pause();
    // Vehicle 4 has a sound source too, but the pause leaves it on; the switching belongs to
    // vehicle 5 alone.
    EXPECT_TRUE(vehicle()->findComponent<tp::AudioSource>()->enabled());
}

TEST_F(LevelTest, ASecondManagerRemovesItself) {
    startArena();
    auto& extra = rt->world().createObject("Extra");
    extra.attach<Manager>();
    EXPECT_EQ(Manager::Instance.get(), &manager());
    EXPECT_NE(Manager::Instance.get(), extra.findComponent<Manager>());
    // Counted after the copy is attached and before the next frame, in which its start would play
    // the level music. An unchanged count shows that it was removed before it could start.
    auto musicPlays = rt->services().audio().played().size();
    rt->frame();
    EXPECT_EQ(rt->world().findPath("Extra"), nullptr);
    EXPECT_EQ(rt->services().audio().played().size(), musicPlays) << "the copy never started the level";
    EXPECT_FALSE(tp::Log::contains("no vehicle templates"));
}

}  // namespace
