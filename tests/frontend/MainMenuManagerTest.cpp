/*
 * Covers what the main menu sets up at its start and what its buttons do: quality by memory,
 * controls, volumes, coins, links, daily prizes and the way to level selection. Tests prepare the
 * store, the system or the audio manager first and then call startMenu, because the menu reads
 * them as it starts. Daily prizes are tested both by calling the claim handler directly and
 * through the calendar, which reaches the menu for as long as it is shown.
 */
#include "frontend/MainMenuManager.h"

#include "FrontendFixture.h"
#include "dailyrewards/DailyRewards.h"
#include "frontend/VehicleSelection.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/TempDir.h"
#include "platform/World.h"
#include "progress/ProgressKeys.h"

namespace {

using trailpark::MainMenuManager;

// The highlight of the chosen control.
const tp::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
// The control that is not chosen goes back to this colour, so the tests check both images after a
// choice.
const tp::Color kWhite{1, 1, 1, 1};

class MainMenuTest : public FrontendTest {
protected:
    MainMenuManager& menu() { return component<MainMenuManager>("MainMenuManager"); }
    tp::DailyRewardsInterface& window() { return component<tp::DailyRewardsInterface>("DailyRewardsWindow"); }
    std::string coinLabel() { return component<tp::Text>("Canvas/Coins/Amount").text; }

    // Loads the menu and runs a frame so that it has started. Calling it again in one test stands
    // for coming back from a level.
    void startMenu() {
        ASSERT_EQ(loadScene("MainMenu"), std::nullopt);
        rt().frame();
    }
};

struct MemoryCase {
    int memoryMB;
    bool props;
    tp::QualitySettings expected;
};

TEST_F(MainMenuTest, QualityFollowsMemoryAndExactly6000KeepsThePlatformSettings) {
    // These values differ from both the low and the high set in each field, so settings left alone
    // can be told from settings written.
    const tp::QualitySettings before{1, 1, 1, 16};
    // Below 6000 the low set applies and the props are hidden, above it the high set applies and
    // they are shown. Exactly 6000 shows the props but writes no settings.
    const MemoryCase cases[] = {{2048, false, {0, 2, 0, 32}},
                                {5999, false, {0, 2, 0, 32}},
                                {6000, true, before},
                                {6001, true, {3, 0, 1, 64}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memoryMB);
        makeGame();
        // Memory and settings must be in place before the menu starts, since that is when the
        // quality is chosen.
        rt().services().system().overrideMemoryMB(c.memoryMB);
        rt().services().system().quality = before;
        startMenu();
        const auto& q = rt().services().system().quality;
        EXPECT_EQ(q.level, c.expected.level);
        EXPECT_EQ(q.textureLimit, c.expected.textureLimit);
        EXPECT_EQ(q.shadows, c.expected.shadows);
        EXPECT_EQ(q.particleRayBudget, c.expected.particleRayBudget);
        EXPECT_EQ(shown("Env/MemoryProps"), c.props);
    }
}

TEST_F(MainMenuTest, EveryMenuStartResetsTheControlChoiceToArrows) {
    auto& audio = addAudioManager();
    // This is the state a paused level can leave behind: steering chosen, time stopped and sound
    // paused. The menu's start has to undo all three.
    audio.steering = true;
    rt().setTimeScale(0);
    rt().services().audio().setPaused(true);
    startMenu();
    EXPECT_FALSE(audio.steering);
    EXPECT_EQ(component<tp::Image>("Canvas/SettingPanel/Window/Arrows").color, kYellow);
    EXPECT_EQ(component<tp::Image>("Canvas/SettingPanel/Window/Steering").color, kWhite);
    EXPECT_EQ(rt().time().timeScale, 1);
    EXPECT_FALSE(rt().services().audio().paused());
    EXPECT_EQ(audio.musicSource->clip->name, "Theme");

    menu().ControlCheck(true);
    EXPECT_TRUE(audio.steering);
    EXPECT_EQ(component<tp::Image>("Canvas/SettingPanel/Window/Steering").color, kYellow);
    EXPECT_EQ(component<tp::Image>("Canvas/SettingPanel/Window/Arrows").color, kWhite);
    // The audio manager still holds the steering choice made above, and a new start of the menu
    // resets it again.
    startMenu();  // back from a level
    EXPECT_FALSE(audio.steering);
}

TEST_F(MainMenuTest, SettingsKeepTheVolumesLastChosen) {
    auto& audio = addAudioManager();
    audio.musicvalue = 0.4f;
    audio.soundvalue = 0.7f;
    startMenu();
    auto& music = component<tp::Slider>("Canvas/SettingPanel/Window/MusicSlider");
    auto& sound = component<tp::Slider>("Canvas/SettingPanel/Window/SoundSlider");
    EXPECT_FLOAT_EQ(music.value, 0.4f);
    EXPECT_FLOAT_EQ(sound.value, 0.7f);

    menu().OpenSetting();
    // Opening and closing the panel without touching a slider must write back the same volumes,
    // not the sliders' own defaults.
    menu().SettingBack();
    EXPECT_FLOAT_EQ(audio.musicvalue, 0.4f);
    EXPECT_FLOAT_EQ(audio.soundvalue, 0.7f);
    EXPECT_FALSE(shown("Canvas/SettingPanel"));

    menu().OpenSetting();
    // Moving the slider changes the source at once. Closing the panel then keeps the new music
    // volume, and the sound volume stays at 0.7.
    music.setValueAndNotify(0.1f);
    EXPECT_FLOAT_EQ(audio.musicSource->volume, 0.1f);
    menu().SettingBack();
    EXPECT_FLOAT_EQ(audio.musicvalue, 0.1f);
    EXPECT_FLOAT_EQ(audio.musicSource->volume, 0.1f);
    EXPECT_FLOAT_EQ(audio.sfxSource->volume, 0.7f);
}

TEST_F(MainMenuTest, TheVolumesChosenSurviveARestartAndABadStoredOneIsRefused) {
    tp::TempDir dir;
    makeGame(dir.path());
    addAudioManager();
    startMenu();
    menu().OpenSetting();
    component<tp::Slider>("Canvas/SettingPanel/Window/MusicSlider").setValueAndNotify(0.25f);
    component<tp::Slider>("Canvas/SettingPanel/Window/SoundSlider").setValueAndNotify(0.5f);
    menu().SettingBack();
    rt().frame();

    makeGame(dir.path());  // the app is closed and started again
    auto& audio = addAudioManager();
    // No menu has been loaded in the new game yet, so the volumes found here come from the audio
    // manager's own reading of the store.
    rt().frame();
    EXPECT_FLOAT_EQ(audio.musicvalue, 0.25f);
    EXPECT_FLOAT_EQ(audio.soundvalue, 0.5f);
    EXPECT_FLOAT_EQ(audio.musicSource->volume, 0.25f);
    EXPECT_FLOAT_EQ(audio.sfxSource->volume, 0.5f);
    startMenu();
    EXPECT_FLOAT_EQ(component<tp::Slider>("Canvas/SettingPanel/Window/MusicSlider").value, 0.25f);

    // The value is stored behind the manager's back and is far out of range. The next game must
    // use full volume in its place and say so in the log.
    prefs().setInt(trailpark::keys::MusicVolume, 5000);
    makeGame(dir.path());
    // Cleared after the game is built, so the warning found below must come from adding the audio
    // manager. No frame is run, which shows that the volumes are read as soon as it is attached.
    tp::Log::clear();
    auto& again = addAudioManager();
    EXPECT_FLOAT_EQ(again.musicvalue, 1.0f);
    EXPECT_TRUE(tp::Log::contains("MusicVolume holds 5000"));
    // The temporary folder is removed when this test body ends, before TearDown, so the game using
    // it has to be closed first.
    game.reset();
}

TEST_F(MainMenuTest, FreeCoinsPayTheirRewardAndLinksOpenFromTheSettings) {
    prefs().setInt(trailpark::keys::Coins, 5);
    startMenu();
    EXPECT_EQ(coinLabel(), "5");
    menu().GetFreeCoin();
    // The reward is added to what is there: 5 + 2000 = 2005.
    EXPECT_EQ(prefs().getInt(trailpark::keys::Coins), 2005);
    EXPECT_EQ(coinLabel(), "2005");

    menu().RateUs();
    menu().Privacypolicy();
    menu().MoreGames();
    const auto& s = rt().services().settings();
    // The whole list is compared, so a wrong order or an extra link fails as well.
    EXPECT_EQ(rt().services().system().openedLinks,
              (std::vector<std::string>{s.getString("links.rateUs"), s.getString("links.privacy"), s.getString("links.moreGames")}));
    menu().Exit();
    // Headless, the request to quit is just recorded, so the test can go on and read it.
    EXPECT_TRUE(rt().services().system().quitRequested);
}

// One claim and what it must pay. The vehicle is a position in the garage and is empty on days
// that pay coins alone.
struct PrizeCase {
    int day;
    bool doubled;
    int coins;
    std::optional<int> vehicle;
    const char* message;
};

TEST_F(MainMenuTest, EachDayPaysItsPrizeAndWritesItsMessage) {
    // Doubling applies to coins and to the message that names them, not to vehicles: day 7 goes
    // from 1000 to 2000 but still gives one vehicle, and day 3 reads the same either way.
    const PrizeCase cases[] = {
        {1, false, 1000, {}, "You Got 1000 Coins"},  {1, true, 2000, {}, "You Got 2000 Coins"},
        {2, false, 1500, {}, "You Got 1500 Coins"},  {2, true, 3000, {}, "You Got 3000 Coins"},
        {3, false, 0, 8, "You Have Unlocked A jeep"}, {3, true, 0, 8, "You Have Unlocked A jeep"},
        {4, false, 2500, {}, "You Got 2500 Coins"},  {4, true, 5000, {}, "You Got 5000 Coins"},
        {5, false, 3000, {}, "You Got 3000 Coins"},  {5, true, 6000, {}, "You Got 6000 Coins"},
        {6, false, 5000, {}, "You Got 5000 Coins"},  {6, true, 10000, {}, "You Got 10000 Coins"},
        {7, false, 1000, 7, "You Got 1000 Coins & A Jeep"}, {7, true, 2000, 7, "You Got 2000 Coins & A Jeep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + (c.doubled ? " doubled" : ""));
        makeGame();
        // Starting from 100 shows that the prize is added and does not replace the balance: day 7
        // doubled ends at 2100.
        prefs().setInt(trailpark::keys::Coins, 100);
        startMenu();
        window().isdouble = c.doubled;
        menu().OnClaimPrizeDailyRewards(c.day);
        EXPECT_EQ(prefs().getInt(trailpark::keys::Coins), 100 + c.coins);
        EXPECT_EQ(coinLabel(), std::to_string(100 + c.coins));
        // An empty optional equals no number, so on days without a vehicle all ten must stay
        // unowned. On the other days exactly one is owned.
        for (int v = 0; v < 10; ++v) EXPECT_EQ(prefs().getInt(trailpark::keys::vehicleOwned(v)), c.vehicle == v ? 1 : 0);
        EXPECT_EQ(window().textReward->text, c.message);
        // Days count from 1 and the pictures from 0, so day 1 takes the first picture.
        EXPECT_EQ(window().imageReward->sprite, window().rewardimage[size_t(c.day - 1)]->sprite);
    }
}

TEST_F(MainMenuTest, DaysOutsideTheWeekPayNothingAndKeepTheText) {
    startMenu();
    window().textReward->text = "before";
    // The days just outside 1 to 7, and a negative one, must be turned away before they are used
    // to pick a prize or a picture.
    for (int day : {0, 8, -1}) menu().OnClaimPrizeDailyRewards(day);
    EXPECT_EQ(prefs().getInt(trailpark::keys::Coins), 0);
    EXPECT_EQ(window().textReward->text, "before");
}

TEST_F(MainMenuTest, ADay3PrizeWithNoGarageLoadedIsOwnedAtTheNextGarageStart) {
    addAudioManager();
    startMenu();
    menu().OnClaimPrizeDailyRewards(3);
    // Ownership is stored under the position plus one, so the vehicle at position 8 has the key 9.
    // No garage is loaded, so the prize exists just in the store until the garage starts and reads
    // it.
    EXPECT_EQ(prefs().getInt("9"), 1);
    ASSERT_EQ(loadScene("VehicleSelection"), std::nullopt);
    rt().frame();
    EXPECT_TRUE(component<trailpark::VehicleSelection>("VehicleSelection").vehicles[8].unlocked);
}

TEST_F(MainMenuTest, ADay7PrizeAlsoUnlocksTheVehicleInALiveGarage) {
    ASSERT_EQ(loadScene("VehicleSelection"), std::nullopt);
    rt().frame();
    auto& garage = component<trailpark::VehicleSelection>("VehicleSelection");
    // The vehicle must be locked at first, or the check after the claim would prove nothing.
    ASSERT_FALSE(garage.vehicles[7].unlocked);
    // The claim handler does not need its scene: any live menu pays.
    auto& holder = rt().world().createObject("Menu");
    auto& menuHere = holder.attach<MainMenuManager>();
    // This menu was attached bare, with no window or labels linked to it. The claim must still pay
    // the coins and reach the garage that is already running.
    menuHere.OnClaimPrizeDailyRewards(7);
    EXPECT_TRUE(garage.vehicles[7].unlocked);
    EXPECT_EQ(prefs().getInt(trailpark::keys::Coins), 1000);
}

TEST_F(MainMenuTest, TheCalendarsClaimIsPaidByTheMenuUntilTheMenuIsHidden) {
    startMenu();
    rt().frame();
    auto* calendar = tp::DailyRewards::_instance.get();
    // Stops the test here when there is no calendar, as the next lines use the pointer.
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(calendar->availableReward, 1);
    calendar->ClaimPrize();
    EXPECT_EQ(prefs().getInt(trailpark::keys::Coins), 1000);
    EXPECT_EQ(window().textReward->text, "You Got 1000 Coins");

    // A hidden menu must no longer answer the calendar's claims.
    object("MainMenuManager").setShown(false);
    // Forgetting the time of the last reward lets the calendar offer a prize again. The second
    // claim is then made with the menu hidden, and the balance stays at 1000.
    prefs().deleteKey(tp::DailyRewards::LAST_REWARD_TIME);
    calendar->CheckRewards();
    calendar->ClaimPrize();
    EXPECT_EQ(prefs().getInt(trailpark::keys::Coins), 1000);
}

TEST_F(MainMenuTest, PlayShowsTheOverlayAndLoadsLevelSelectionAfterTheLoadingTime) {
    startMenu();
    menu().Play();
    EXPECT_TRUE(shown("Canvas/Loading"));
    // Stops 0.1 seconds short of the loading time, where the menu must still be active. The next
    // 0.2 seconds end 0.1 past it, so the change is pinned to that narrow span.
    runSeconds(menu().loadingtime - 0.1);
    EXPECT_EQ(rt().world().activeScene().name, "MainMenu");
    runSeconds(0.2);
    EXPECT_EQ(rt().world().activeScene().name, "LevelSelection");
}

}  // namespace
