#include "game/Progress.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/MemoryPreferences.h"

namespace trailpark {
namespace {

// The completion rule at the edges of the level list and of what is open.
TEST(Progress, ACompletionOpensTheNextLevelOnlyFromTheNewestAndNeverPastTheLast) {
    struct Case {
        int select, unlock;
        bool advanced;
        int selectAfter, unlockAfter;
    };
    for (Case c : {Case{4, 0, true, 5, 1},      // the first level, fresh
                   Case{6, 5, true, 7, 5},      // an older level: the choice moves, nothing opens
                   Case{18, 14, true, 19, 15},  // the newest at build index 18 opens the last
                   Case{19, 15, false, 19, 15}}) {
        SCOPED_TRACE(c.select);
        tp::MemoryPreferences store;
        store.setInt(keys::Selectlevel, c.select);
        store.setInt(keys::UnlockLevel, c.unlock);
        Progress progress(store);
        EXPECT_EQ(progress.advance(), c.advanced);
        EXPECT_EQ(store.getInt(keys::Selectlevel), c.select) << "nothing is stored before the commit";
        progress.commit();
        EXPECT_EQ(store.getInt(keys::Selectlevel), c.selectAfter);
        EXPECT_EQ(store.getInt(keys::UnlockLevel), c.unlockAfter);
    }
}

TEST(Progress, TheVehicleAtALevelStartFollowsTheGarageTheGiftOrTheLevel) {
    struct Case {
        bool viaGarage, afterGift;
        int previousLevel, selectlevel, stored, spawned;
    };
    for (Case c : {Case{true, true, 5, 4, 7, 7},      // the garage's choice stands
                   Case{false, true, 5, 6, 7, 3},     // the gift of the level just played
                   Case{false, true, 6, 7, 7, 7},     // a level without a gift keeps the choice
                   Case{false, false, 0, 4, 7, 0},    // the first two levels bring their own
                   Case{false, false, 4, 5, 7, 9},
                   Case{false, false, 5, 6, 7, 7},
                   Case{true, false, 0, 6, 12, 0}}) {  // an edited "Car" is repaired
        SCOPED_TRACE(c.spawned);
        tp::MemoryPreferences store;
        store.setInt(keys::Car, c.stored);
        store.setInt(keys::Selectlevel, c.selectlevel);
        Progress progress(store);
        EXPECT_EQ(progress.vehicleForLevelStart(c.viaGarage, c.afterGift, c.previousLevel), c.spawned);
        progress.commit();
        EXPECT_EQ(store.getInt(keys::Car), c.spawned);
    }
    EXPECT_EQ(Progress::giftOfLevel(1), 3);
    EXPECT_EQ(Progress::giftOfLevel(15), 9);
    EXPECT_EQ(Progress::giftOfLevel(2), 0) << "even levels give no gift";
}

TEST(Progress, StoredLevelsOutsideTheirRangeAreRepaired) {
    tp::Log::clear();
    tp::MemoryPreferences store;
    store.setInt(keys::UnlockLevel, 40);
    Progress progress(store);
    EXPECT_EQ(progress.newestOpen(), 15);
    EXPECT_EQ(progress.levelToLoad(2), kFirstLevelIndex);
    EXPECT_EQ(progress.levelToLoad(12), 12);
    progress.commit();
    EXPECT_EQ(store.getInt(keys::UnlockLevel), 15);
    EXPECT_EQ(store.getInt(keys::Selectlevel), kFirstLevelIndex);
    EXPECT_TRUE(tp::Log::contains("Unlock_Level holds 40"));
}

}  // namespace
}  // namespace trailpark
