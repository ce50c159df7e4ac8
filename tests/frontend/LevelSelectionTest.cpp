/*
 * Covers the level grid, the unlocking of a level by an ad, and the waits before a scene change.
 * Tests put progress into the store and flags on the audio manager before the scene starts,
 * because the screen reads them then. After that they call the button handlers directly and check
 * the marks, the store and the active scene. The audio manager outlives scene loads, which is how
 * the ad flag passes from one visit to the next.
 */
#include "frontend/LevelSelection.h"

#include "FrontendFixture.h"
#include "analytics/FirebaseHandler.h"
#include "platform/Button.h"
#include "platform/World.h"
#include "progress/ProgressKeys.h"

namespace {

using trailpark::LevelSelection;

class LevelSelectionTest : public FrontendTest {
protected:
    LevelSelection& selection() { return component<LevelSelection>("LevelSelection"); }
    // Positions count from 0 and object names from 1, with two digits: position 0 is Level01 and
    // position 15 is Level16.
    static std::string level(int position) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "Canvas/LevelPanel/Grid/Level%02d", position + 1);
        return buf;
    }
    bool open(int p) { return component<tp::Button>(level(p)).interactable; }
    // The level panel starts hidden, so its marks are read by their own flag.
    bool mark(int p, const char* name) { return object(level(p) + "/" + name).shownSelf(); }
    bool locked(int p) { return mark(p, "Lock"); }

    // Loads the scene and runs one frame so its components have started. A failed ASSERT leaves
    // just this helper, and the test that called it goes on.
    void startScene() {
        ASSERT_EQ(loadScene("LevelSelection"), std::nullopt);
        rt().frame();
    }
};

// One state of progress before the scene starts, where an empty stored value means that nothing
// was saved yet.
struct GridCase {
    const char* name;
    std::optional<int> stored;
    bool gameComplete;
    int newest;  // the grid as it must be shown
};

TEST_F(LevelSelectionTest, GridOpensUpToTheNewestLevelWithItsSelectorAndCompletedMarks) {
    // The stored number is the position of the newest open level. With 3, positions 0 to 2 are
    // completed, 3 carries the selector and 4 to 15 are locked. A completed game overrides the
    // stored 2 and opens all sixteen.
    const GridCase cases[] = {{"fresh install", std::nullopt, false, 0},
                              {"three completed", 3, false, 3},
                              {"all sixteen", 15, false, 15},
                              {"game complete", 2, true, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case keeps the store and the audio manager of the last one from
        // leaking in.
        makeGame();
        auto& audio = addAudioManager();
        audio.gameComplete = c.gameComplete;
        if (c.stored) prefs().setInt(trailpark::keys::UnlockLevel, *c.stored);
        startScene();
        // The grid writes its result back: in the game complete case the store goes from 2 to 15.
        EXPECT_EQ(prefs().getInt(trailpark::keys::UnlockLevel), c.newest);
        for (int p = 0; p < 16; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(open(p), p <= c.newest);
            EXPECT_EQ(locked(p), p > c.newest);
            EXPECT_EQ(mark(p, "Selector"), p == c.newest);
            EXPECT_EQ(mark(p, "Completed"), p < c.newest);
        }
    }
}

TEST_F(LevelSelectionTest, CoinsShowOnBothPanels) {
    prefs().setInt(trailpark::keys::Coins, 1234);
    startScene();
    EXPECT_EQ(component<tp::Text>("Canvas/ModePanel/Coins/Amount").text, "1234");
    EXPECT_EQ(component<tp::Text>("Canvas/LevelPanel/Coins/Amount").text, "1234");
}

TEST_F(LevelSelectionTest, AdUnlockedLevelIsPlayedAsSuchAndLockedAgainOnTheNextVisit) {
    auto& audio = addAudioManager();
    prefs().setInt(trailpark::keys::UnlockLevel, 2);
    startScene();
    // Asking for the ad just remembers the position. The level opens when LevelUnlockAd is called
    // for the reward.
    selection().UnclockByAd(6);
    EXPECT_EQ(selection().levelindex, 6);
    EXPECT_FALSE(open(6));  // nothing changes before the reward

    selection().LevelUnlockAd();
    // Position 6 becomes 10 here, the number PlayLevel has to be given for the unlock to count.
    EXPECT_EQ(selection().templevel, 10);
    EXPECT_TRUE(audio.unlockAd);
    EXPECT_TRUE(open(6));
    EXPECT_FALSE(locked(6));
    EXPECT_EQ(prefs().getInt(trailpark::keys::UnlockLevel), 2);  // the unlock is not stored

    selection().PlayLevel(10);
    EXPECT_TRUE(audio.unlockAd);
    EXPECT_EQ(prefs().getInt(trailpark::keys::Selectlevel), 10);
    runSeconds(selection().loadingTime + 0.1);
    EXPECT_EQ(rt().world().activeScene().name, "VehicleSelection");

    // Back from that level: straight onto the level panel, the flag used up.
    startScene();
    // The flag decides which panel opens first and is cleared by the same start, so it serves one
    // return. The store still says 2, so position 6 is locked again.
    EXPECT_FALSE(audio.unlockAd);
    EXPECT_FALSE(object("Canvas/ModePanel").shownSelf());
    EXPECT_TRUE(shown("Canvas/LevelPanel"));
    EXPECT_FALSE(open(6));
    EXPECT_TRUE(locked(6));
}

TEST_F(LevelSelectionTest, ChoosingAnotherLevelThanTheAdUnlockedOnePlaysItNormally) {
    auto& audio = addAudioManager();
    startScene();
    selection().UnclockByAd(6);
    selection().LevelUnlockAd();
    // The ad unlocked number 10, so playing 4 must drop the flag or that level would count as
    // unlocked by an ad.
    selection().PlayLevel(4);
    EXPECT_FALSE(audio.unlockAd);
    EXPECT_EQ(prefs().getInt(trailpark::keys::Selectlevel), 4);
}

TEST_F(LevelSelectionTest, PlayLevelBeforeAnyAdUnlockClearsAStaleFlag) {
    auto& audio = addAudioManager();
    startScene();
    audio.unlockAd = true;  // left over from an earlier visit
    // No ad was used on this visit, so there is no remembered level that 4 could match.
    selection().PlayLevel(4);
    EXPECT_FALSE(audio.unlockAd);
    EXPECT_TRUE(playedSfx("Button"));
}

TEST_F(LevelSelectionTest, AGridShorterThanSixteenIsNeverIndexedPastItsEnd) {
    nlohmann::json levels, locks, selectors, completed, objects = nlohmann::json::array();
    // Builds four cells, each a button with its three marks as children, and collects their paths
    // for the four lists of the component.
    for (int p = 0; p < 4; ++p) {
        std::string n = "L" + std::to_string(p);
        objects.push_back({{"name", n},
                           {"components", {{{"type", "Button"}}}},
                           {"children",
                            {{{"name", "Lock"}}, {{"name", "Selector"}, {"active", false}}, {{"name", "Done"}, {"active", false}}}}});
        levels.push_back(n);
        locks.push_back(n + "/Lock");
        selectors.push_back(n + "/Selector");
        completed.push_back(n + "/Done");
    }
    objects.push_back({{"name", "LevelSelection"},
                       {"components",
                        {{{"type", "LevelSelection"},
                          {"levels", levels},
                          {"locks", locks},
                          {"selectors", selectors},
                          {"completed", completed}}}}});
    // 2 lies inside the grid and 3 is its last cell. From 9 upwards the newest level is past the
    // end, so all four cells are open and completed and no selector shows.
    for (int stored : {2, 3, 9, 15, 400}) {
        SCOPED_TRACE(stored);
        makeGame();
        prefs().setInt(trailpark::keys::UnlockLevel, stored);
        ASSERT_EQ(loadJson({{"objects", objects}}), std::nullopt);
        rt().frame();
        for (int p = 0; p < 4; ++p) {
            std::string n = "L" + std::to_string(p);
            EXPECT_EQ(component<tp::Button>(n).interactable, p <= stored);
            EXPECT_EQ(shown(n + "/Selector"), p == stored);
            EXPECT_EQ(shown(n + "/Done"), p < stored);
        }
    }
}

TEST_F(LevelSelectionTest, ModeButtonOverlayRunsOnRealTimeWhileSceneLoadsWaitForScaledTime) {
    addAudioManager();
    startScene();
    // The handler has to exist before SelectMode is called, or the event would have no way to
    // reach the analytics.
    rt().world().createObject("Analytics").attach<tp::FirebaseHandler>();
    rt().setTimeScale(0);
    selection().SelectMode();
    EXPECT_TRUE(game->analytics().wasHanded("mode_btn_1"));
    EXPECT_TRUE(shown("Canvas/Loading"));
    // Scaled time stands still here, yet the overlay goes away, so its wait must run on real time.
    runSeconds(selection().loadingTime + 0.1);
    EXPECT_FALSE(shown("Canvas/Loading"));

    selection().Back();
    // Even three times the wait changes nothing while the scale is 0: the scene stays and the
    // overlay with it. The wait runs out once the scale is 1 again.
    runSeconds(selection().loadingTime * 3);
    EXPECT_EQ(rt().world().activeScene().name, "LevelSelection");
    EXPECT_TRUE(shown("Canvas/Loading"));
    rt().setTimeScale(1);
    runSeconds(selection().loadingTime + 0.1);
    EXPECT_EQ(rt().world().activeScene().name, "MainMenu");
}

TEST_F(LevelSelectionTest, AdUnlockWithoutATriggerOnlyRemembersThePosition) {
    startScene();
    // Without this object no ad can be started. The frame that follows lets the removal take
    // effect before the request.
    rt().world().destroy(object("RewardedAds"));
    rt().frame();
    selection().UnclockByAd(9);
    rt().frame();
    EXPECT_EQ(selection().levelindex, 9);
    // The reward handler never ran, so no level number was taken over and the cell stays closed.
    EXPECT_EQ(selection().templevel, 0);
    EXPECT_FALSE(open(9));
}

}  // namespace
