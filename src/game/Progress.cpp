/*
 * Reads and changes the player's progress through keys_: the selected level, the newest open one
 * and the vehicles. Selectlevel holds a build index and Unlock_Level a grid position counted from
 * the first level, so comparing them takes a subtraction. The methods that check a stored value
 * also write the repaired one back. Nothing here commits; that is left to the caller.
 */
#include "game/Progress.h"

#include <string>

#include "platform/Log.h"

namespace trailpark {

namespace {
constexpr int kLastGridPosition = kLastLevelIndex - kFirstLevelIndex;
}

void Progress::chooseLevel(int buildIndex) { keys_.setInt(keys::Selectlevel, buildIndex); }

// With Selectlevel 6 and Unlock_Level 2, grid position 2 is the newest open, so they become 7 and
// 3. Replaying an older level moves only Selectlevel, and on the last level nothing changes.
bool Progress::advance() {
    int selectlevel = keys_.getInt(keys::Selectlevel);
    if (selectlevel >= kLastLevelIndex) return false;
    int unlocked = keys_.getInt(keys::UnlockLevel);
    if (selectlevel - kFirstLevelIndex >= unlocked) keys_.setInt(keys::UnlockLevel, unlocked + 1);
    keys_.setInt(keys::Selectlevel, selectlevel + 1);
    return true;
}

void Progress::undoAdvance() {
    int selectlevel = keys_.getInt(keys::Selectlevel);
    if (selectlevel != 0) keys_.setInt(keys::Selectlevel, selectlevel - 1);
}

void Progress::wrapToFirstLevel() { keys_.setInt(keys::Selectlevel, kFirstLevelIndex); }

// Below 0 no level would open at all; above the last, completions would stop
// advancing it.
int Progress::newestOpen() {
    int stored = keys_.getInt(keys::UnlockLevel);
    if (stored >= 0 && stored <= kLastGridPosition) return stored;
    int repaired = stored < 0 ? 0 : kLastGridPosition;
    tp::Log::warning("Unlock_Level holds " + std::to_string(stored) + ", not a grid position 0 to 15: " +
                     std::to_string(repaired) + " is used");
    keys_.setInt(keys::UnlockLevel, repaired);
    return repaired;
}

void Progress::openAllLevels() { keys_.setInt(keys::UnlockLevel, kLastGridPosition); }

// A stored level outside the level list would load a front-end scene or nothing.
int Progress::levelToLoad(int buildIndex) {
    if (isLevelIndex(buildIndex)) return buildIndex;
    tp::Log::warning("Selectlevel holds " + std::to_string(buildIndex) +
                     ", not a level's build index 4 to 19: the first level is loaded");
    keys_.setInt(keys::Selectlevel, kFirstLevelIndex);
    return kFirstLevelIndex;
}

void Progress::chooseVehicle(int index) { keys_.setInt(keys::Car, index); }

bool Progress::owns(int index) { return keys_.getInt(keys::vehicleOwned(index)) == 1; }

void Progress::own(int index) { keys_.setInt(keys::vehicleOwned(index), 1); }

int Progress::vehicleForLevelStart(bool viaGarage, bool afterGift, int previousLevel) {
    const int stored = keys_.getInt(keys::Car);
    int car = stored;
    // After a gift the finished level picks the vehicle, otherwise the selected level does; a
    // level without a row keeps the stored one, as does coming through the garage.
    if (!viaGarage && afterGift) car = vehicleOf(kGiftVehicles, previousLevel, car);
    else if (!viaGarage) car = vehicleOf(kLevelVehicles, keys_.getInt(keys::Selectlevel), car);
    if (car != stored) keys_.setInt(keys::Car, car);
    if (car < 0 || car >= kVehicleCount) {
        tp::Log::warning("Car holds " + std::to_string(car) + ", not a vehicle index 0 to 9: vehicle 0 is used");
        keys_.setInt(keys::Car, 0);
        car = 0;
    }
    return car;
}

// The first matching row wins.
int Progress::vehicleOf(std::span<const LevelVehicle> table, int level, int fallback) {
    for (const LevelVehicle& row : table)
        if (row.level == level) return row.vehicle;
    return fallback;
}

// Here n counts from 0, and a level without a gift also gives 0.
int Progress::giftOfLevel(int n) { return vehicleOf(kGiftVehicles, kFirstLevelIndex + n, 0); }

}  // namespace trailpark
