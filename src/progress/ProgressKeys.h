#pragma once
#include <string>

namespace trailpark {

// The preference keys the game keeps its progress under. Components read and
// write the store directly at the moment of the event; these are only names.
namespace keys {
inline constexpr const char* Coins = "Coins";
inline constexpr const char* Selectlevel = "Selectlevel";   // a build index, 4 to 19
inline constexpr const char* UnlockLevel = "Unlock_Level";  // grid position 0 to 15 of the newest open level
inline constexpr const char* Car = "Car";                   // vehicle index 0 to 9
inline constexpr const char* WatchCount = "WatchCount";
inline constexpr const char* WatchCount2 = "WatchCount2";
inline constexpr const char* WatchCount3 = "WatchCount3";
inline constexpr const char* GameStarter = "GameStarter";

// Vehicle i is owned when the key "i + 1" holds 1.
inline std::string vehicleOwned(int index) { return std::to_string(index + 1); }

// Settings of our own beside the progress: the sliders' volumes in thousandths
// (0 to 1000), kept from one start of the app to the next.
inline constexpr const char* MusicVolume = "MusicVolume";
inline constexpr const char* SoundVolume = "SoundVolume";
}  // namespace keys

// Level n (from 1) is the scene at build index n + 3.
inline constexpr int kFirstLevelIndex = 4;
inline constexpr int kLastLevelIndex = 19;
inline constexpr int kVehicleCount = 10;
// The most coins one reward, price or prize may be: scene data and settings
// beyond it are refused, so sums of them stay far from the int limit.
inline constexpr int kMaxCoinAmount = 1000000;

inline constexpr bool isLevelIndex(int buildIndex) {
    return buildIndex >= kFirstLevelIndex && buildIndex <= kLastLevelIndex;
}

}  // namespace trailpark
