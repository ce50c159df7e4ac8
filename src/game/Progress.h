#pragma once
#include <optional>
#include <span>

#include "platform/PreferencesBatch.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

// A level's build index and a vehicle index.
struct LevelVehicle {
    int level;
    int vehicle;
};

// The vehicle a gift claimed in a level gives the level after it, by the
// build index of the level it was claimed in.
inline constexpr LevelVehicle kGiftVehicles[] = {{5, 3},  {7, 5},  {9, 4},  {11, 2},
                                                 {13, 8}, {15, 6}, {17, 7}, {19, 9}};
// The levels that, reached without the garage or a gift, bring their own vehicle.
inline constexpr LevelVehicle kLevelVehicles[] = {{4, 0}, {5, 9}};

// The rules that change the saved progress ("Selectlevel", "Unlock_Level",
// "Car" and the vehicle keys), in one place. Its writes go into one event's
// batch: its own, committed by commit(), or one shared with the wallet.
class Progress {
public:
    explicit Progress(tp::PreferencesStore& store) : own_(std::in_place, store), keys_(*own_) {}
    explicit Progress(tp::PreferencesBatch& keys) : keys_(keys) {}
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void commit() { keys_.commit(); }

    // ---- levels ----
    int selectedLevel() { return keys_.getInt(keys::Selectlevel); }
    void chooseLevel(int buildIndex);
    // A completion or a skip: opens the next level when this one was the
    // newest open, and moves the choice on. False (nothing changed) at the last level.
    bool advance();
    // A restart after a completion that advanced: the choice goes back one.
    void undoAdvance();
    // Past the last level the game starts over at the first.
    void wrapToFirstLevel();
    // The grid position of the newest open level; a stored one outside 0 to
    // 15 is repaired to the nearest (with a warning).
    int newestOpen();
    void openAllLevels();
    // The level to load for `buildIndex`: itself, or the first level (the key
    // repaired, with a warning) when it names no level.
    int levelToLoad(int buildIndex);

    // ---- vehicles ----
    int vehicle() { return keys_.getInt(keys::Car); }
    void chooseVehicle(int index);
    bool owns(int index);
    void own(int index);
    // The vehicle a level spawns: the garage's choice stands; after a gift the
    // gift vehicle; some levels bring their own. "Car" follows, and one that
    // names no vehicle is repaired to 0 (with a warning).
    int vehicleForLevelStart(bool viaGarage, bool afterGift, int previousLevel);

    // The gift vehicle a level's build index names in `table`, or `fallback`.
    static int vehicleOf(std::span<const LevelVehicle> table, int level, int fallback);
    // The vehicle a gift claimed in level n (from 1) gives.
    static int giftOfLevel(int n);

private:
    std::optional<tp::PreferencesBatch> own_;
    tp::PreferencesBatch& keys_;
};

}  // namespace trailpark
