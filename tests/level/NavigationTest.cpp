/*
 * Exercises the level manager's menu actions: pausing, volume, control choice, restart, next
 * level, skipping, home and garage. Each test starts the arena through the fixture, calls the
 * manager directly, and reads the outcome from the shown objects, the audio state, the stored keys
 * or the active scene. Stored keys and fakes are put in place before the arena starts. A scene
 * change takes a little time, so tests run 1.05 seconds before they look at the active scene.
 * Restart, next and skip are driven by tables, because their result depends on the stored level
 * key and on how the level was entered.
 */
#include "LevelFixture.h"
#include "platform/Image.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "platform/World.h"

namespace {

TEST_F(LevelTest, PauseFreezesAndSilencesTheLevelAndResumeUndoesIt) {
    auto& ads = addFake<FakeAdsManager>("Ads");
    startArena();
    // Shown beforehand so that being hidden by the pause, and shown again by the resume, are both
    // real changes.
    manager().rccaudio->setShown(true);
    // The two sliders get different values, so a mix-up would be noticed: 0.3 has to arrive in
    // soundvalue and 0.4 in musicvalue.
    obj("Hud/Paused/Sound").findComponent<tp::Slider>()->value = 0.3f;
    obj("Hud/Paused/Music").findComponent<tp::Slider>()->value = 0.4f;
    auto* cow = obj("Cow").findComponent<tp::AudioSource>();
    cow->setEnabled(true);

    manager().Pause();
    EXPECT_EQ(rt->time().timeScale, 0);
    EXPECT_TRUE(rt->services().audio().paused());
    EXPECT_TRUE(shown("Hud/Paused"));
    EXPECT_FALSE(manager().rccaudio->shownSelf());
    EXPECT_FALSE(cow->enabled());
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_TRUE(ads.lastWithOverlay);
    EXPECT_FLOAT_EQ(audio().soundvalue, 0.3f);
    EXPECT_FLOAT_EQ(audio().musicvalue, 0.4f);
    // With a time scale of 0 the two simulated seconds must not move the level timer at all.
    float frozen = timer().timer;
    runSeconds(2);
    EXPECT_FLOAT_EQ(timer().timer, frozen);

    manager().Resume();
    EXPECT_EQ(rt->time().timeScale, 1);
    EXPECT_FALSE(rt->services().audio().paused());
    EXPECT_FALSE(shown("Hud/Paused"));
    EXPECT_TRUE(manager().rccaudio->shownSelf());
    EXPECT_TRUE(cow->enabled());
}

TEST_F(LevelTest, VolumeSlidersSetTheSourcesAndTheFlags) {
    startArena();
    obj("Hud/Paused/Music").findComponent<tp::Slider>()->value = 0.7f;
    manager().MusicVolume();
    // The source ends at 0.25 * 0.7 = 0.175 while musicvalue keeps the raw 0.7. The sound source
    // has no such factor, so 0.2 arrives there unchanged.
    EXPECT_FLOAT_EQ(audio().musicSource->volume, 0.25f * 0.7f);  // the level's share of it
    EXPECT_FLOAT_EQ(audio().musicvalue, 0.7f);
    obj("Hud/Paused/Sound").findComponent<tp::Slider>()->value = 0.2f;
    manager().SoundVolume();
    EXPECT_FLOAT_EQ(audio().sfxSource->volume, 0.2f);
    EXPECT_FLOAT_EQ(audio().soundvalue, 0.2f);
}

TEST_F(LevelTest, ControlChoiceShowsOneSchemeAndHighlightsItsButton) {
    startArena();
    auto& wheelImg = *obj("Hud/Paused/SteeringChoice").findComponent<tp::Image>();
    auto& arrowImg = *obj("Hud/Paused/ArrowChoice").findComponent<tp::Image>();
    const tp::Color white{1, 1, 1, 1};
    EXPECT_FALSE(shown("Hud/Controls/Wheel")) << "arrows are the default";
    EXPECT_TRUE(shown("Hud/Controls/Arrows"));
    // The flag, the visible controls and the button colours have to change together. Switching to
    // the wheel and back also shows that the button left behind returns to white.
    manager().Controls(true);
    EXPECT_TRUE(audio().steering);
    EXPECT_TRUE(shown("Hud/Controls/Wheel"));
    EXPECT_FALSE(shown("Hud/Controls/Arrows"));
    EXPECT_EQ(wheelImg.color, trailpark::Manager::kHighlight);
    EXPECT_EQ(arrowImg.color, white);
    manager().Controls(false);
    EXPECT_EQ(wheelImg.color, white);
    EXPECT_EQ(arrowImg.color, trailpark::Manager::kHighlight);
}

// selectlevel is stored before the scene starts and selectAfter is expected once Restart returns.
// complete runs LevelComplete first, and openedByAd sets unlockAd before that.
struct RestartCase {
    const char* name;
    bool complete, openedByAd;
    int selectlevel, selectAfter;
};

class RestartLevel : public LevelTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartLevel, ReloadsTheSceneAndNamesTheReplayedLevel) {
    const RestartCase& c = GetParam();
    prefs().setInt("Selectlevel", c.selectlevel);
    startArena();
    audio().unlockAd = c.openedByAd;
    audio().giftclaim = true;
    manager().totalcollectedcoin = 4;
    // Completing a level normally raises the stored key by one, so Restart has to take that step
    // back to replay the same level: 7 becomes 8 and then 7 again. Without a completion the key
    // must stay as it is.
    if (c.complete) manager().LevelComplete();
    // Stopped on purpose: Restart must set the scale back to 1, or the wait before loading would
    // not run out.
    rt->setTimeScale(0);
    manager().Restart();
    EXPECT_EQ(rt->time().timeScale, 1);
    EXPECT_FALSE(audio().giftclaim);
    EXPECT_EQ(prefs().getInt("Selectlevel"), c.selectAfter);
    EXPECT_TRUE(shown("Hud/Loading"));
    // Kept just to compare addresses after the reload; it is not dereferenced again.
    auto* old = &manager();
    runSeconds(1.05);
    EXPECT_NE(&manager(), old) << "the level scene was loaded again";
    EXPECT_EQ(rt->world().activeScene().name, "Arena");
    // One frame of the new scene runs before the counter and its label are read. The 4 coins set
    // above must not survive the reload.
    rt->frame();
    EXPECT_EQ(manager().totalcollectedcoin, 0);
    EXPECT_EQ(text("Hud/Coins"), "0");
}

// The name of each case becomes part of the test's name, so it has to be unique in the table and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, RestartLevel,
                         ::testing::Values(RestartCase{"BeforeCompletion", false, false, 7, 7},
                                           RestartCase{"AfterCompletion", true, false, 7, 7},
                                           // Neither completion raised the key: nothing to undo.
                                           RestartCase{"AfterTheLastLevel", true, false, 19, 19},
                                           RestartCase{"AfterAnAdOpenedLevel", true, true, 9, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// selectlevel is the key before completion, selectAfter the key after Next. The two flags at the
// end are the values expected in the audio object, which the test reads after the new scene has
// loaded.
struct NextCase {
    const char* name;
    int selectlevel;
    bool openedByAd;
    const char* scene;
    int selectAfter;
    bool gametovehicle, gameComplete;
};

class NextLevel : public LevelTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, GoesWhereTheCompletedLevelLeads) {
    const NextCase& c = GetParam();
    prefs().setInt("Selectlevel", c.selectlevel);
    startArena();
    audio().unlockAd = c.openedByAd;
    // Starts as true so that Next clearing it, or leaving it for a level opened by an ad, can be
    // told apart.
    audio().vehicleselectioncheck = true;
    // The order matters: completion moves the stored key and Next then picks the scene from it.
    manager().LevelComplete();
    manager().Next();
    runSeconds(1.05);
    EXPECT_EQ(rt->world().activeScene().name, c.scene);
    EXPECT_EQ(prefs().getInt("Selectlevel"), c.selectAfter);
    EXPECT_EQ(audio().gametovehicle, c.gametovehicle);
    EXPECT_EQ(audio().gameComplete, c.gameComplete);
    EXPECT_EQ(audio().vehicleselectioncheck, c.openedByAd) << "cleared unless the level was opened by an ad";
}

// The key is the level number plus three: after level 1 it goes from 4 to 5, which opens Level02.
// After level 2 it becomes 6, but the way leads through the vehicle selection. From 19 there is no
// further level, so the key returns to 4 and gameComplete is set. A level opened by an ad keeps
// its key of 6 and leads to the level list. A stray 1 becomes 2, which matches no level, and falls
// back to 4.
INSTANTIATE_TEST_SUITE_P(Table, NextLevel,
                         ::testing::Values(NextCase{"AfterLevel1", 4, false, "Level02", 5, false, false},
                                           NextCase{"AfterLevel2", 5, false, "VehicleSelection", 6, true, false},
                                           NextCase{"AfterLevel15", 18, false, "Level16", 19, false, false},
                                           NextCase{"AfterTheLastLevel", 19, false, "Level01", 4, true, true},
                                           NextCase{"AfterAnAdOpenedLevel", 6, true, "LevelSelection", 6, false, false},
                                           NextCase{"AfterAStrayLevelKey", 1, false, "Level01", 4, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, NextWithAStoredLevelOutsideTheListWarnsOnce) {
    prefs().setInt("Selectlevel", 1);
    startArena();
    manager().LevelComplete();  // 1 -> 2
    // Cleared after the completion so that the count covers what Next logs and nothing earlier.
    tp::Log::clear();
    manager().Next();
    auto warnings = 0;
    for (auto& l : tp::Log::lines())
        if (l.level == tp::LogLevel::Warning && l.text.find("Selectlevel holds 2") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

// unlocked and unlockedAfter are the stored Unlock_Level before and after the skip; the other
// fields work as in the tables above.
struct SkipCase {
    const char* name;
    int selectlevel, unlocked;
    const char* scene;
    int selectAfter, unlockedAfter;
    bool gameComplete;
};

class SkipLevel : public LevelTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipLevel, AdvancesWithoutCoinsAndLoadsTheNextLevelOrTheMenu) {
    const SkipCase& c = GetParam();
    prefs().setInt("Selectlevel", c.selectlevel);
    prefs().setInt("Unlock_Level", c.unlocked);
    startArena();
    // Pausing first sets the time scale to 0, so the check for 1 proves that SkipLevel starts time
    // again.
    manager().Pause();
    manager().SkipLevel();
    EXPECT_EQ(rt->time().timeScale, 1) << "so the loading wait runs out";
    EXPECT_EQ(prefs().getInt("Coins"), 0);
    EXPECT_EQ(prefs().getInt("Selectlevel"), c.selectAfter);
    EXPECT_EQ(prefs().getInt("Unlock_Level"), c.unlockedAfter);
    EXPECT_EQ(audio().gameComplete, c.gameComplete);
    runSeconds(1.05);
    EXPECT_EQ(rt->world().activeScene().name, c.scene);
}

// From key 7 the skip stores 8, loads Level05 and raises the unlocked count from 3 to 4. With 9
// already unlocked the count stays, so replaying an old level takes nothing away. From 18 the key
// still rises to 19, but the menu follows and gameComplete is set; at 19 neither number grows any
// more.
INSTANTIATE_TEST_SUITE_P(Table, SkipLevel,
                         ::testing::Values(SkipCase{"FromLevel4", 7, 3, "Level05", 8, 4, false},
                                           SkipCase{"FromAnOlderLevel", 7, 9, "Level05", 8, 9, false},
                                           SkipCase{"FromThe15th", 18, 14, "MainMenu", 19, 15, true},
                                           SkipCase{"FromThe16th", 19, 15, "MainMenu", 19, 15, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, LevelSkipAndRespawnAskTheRewardedInterstitialTrigger) {
    auto& trigger = addFake<FakeRewardTrigger>("Trigger");
    startArena();
    manager().LevelSkip();
    manager().Respawn();
    EXPECT_EQ(trigger.asked, (std::vector<std::string>{"skiplevel", "respawn"}));
    trigger.object().setShown(false);  // unregistered: nothing is asked
    manager().LevelSkip();
    EXPECT_EQ(trigger.asked.size(), 2u);
}

TEST_F(LevelTest, HomeFreezesTheVehicleAndLoadsTheMainMenu) {
    auto& ads = addFake<FakeAdsManager>("Ads");
    startArena();
    // Home is called with time stopped, as from the pause menu, and the scene must still change
    // within the wait below.
    rt->setTimeScale(0);
    manager().Home();
    // A kinematic body is no longer moved by forces or gravity, so the vehicle stays put while the
    // menu loads.
    EXPECT_TRUE(vehicle()->findComponent<tp::Body>()->kinematic);
    EXPECT_EQ(ads.interstitials, 1);
    runSeconds(1.05);
    EXPECT_EQ(rt->world().activeScene().name, "MainMenu");
}

TEST_F(LevelTest, GarageMarksTheWayAndLoadsTheGarage) {
    auto& ads = addFake<FakeAdsManager>("Ads");
    startArena();
    manager().Garage();
    EXPECT_TRUE(audio().garage);
    EXPECT_EQ(ads.interstitials, 1);
    runSeconds(1.05);
    EXPECT_EQ(rt->world().activeScene().name, "VehicleSelection");
}

TEST_F(LevelTest, LoadingWithoutASceneHidesTheOverlayAgain) {
    startArena();
    manager().LoadScene("");
    EXPECT_TRUE(shown("Hud/Loading"));
    runSeconds(1.05);
    EXPECT_FALSE(shown("Hud/Loading"));
    EXPECT_EQ(rt->world().activeScene().name, "Arena");
    // LoadScene2 takes a number instead of a name, and 2 leads to LevelSelection. Calling it after
    // a load that changed nothing also shows that loading still works afterwards.
    manager().LoadScene2(2);
    runSeconds(1.05);
    EXPECT_EQ(rt->world().activeScene().name, "LevelSelection");
}

}  // namespace
