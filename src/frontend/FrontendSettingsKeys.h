#pragma once

// Keys of assets/settings.json that the front end reads (the "frontend"
// section). Links and the front-end interstitial id are ads keys
// (ads/AdsSettingsKeys.h), because AdsManager opens and uses them too.
namespace trailpark::frontendkeys {

// Coins paid for a watched rewarded ad: main menu and garage.
inline constexpr const char* kFreeCoinReward = "frontend.rewards.freeCoin";
inline constexpr const char* kGarageCoinReward = "frontend.rewards.garageCoins";

// The coin store's offers: "<prefix>.coins", and "<prefix>.ads" for the ones
// that need several ads.
inline constexpr const char* kStoreOffer2000 = "frontend.store.free2000";
inline constexpr const char* kStoreOffer5000 = "frontend.store.free5000";
inline constexpr const char* kStoreOffer8000 = "frontend.store.free8000";
inline constexpr const char* kStoreOffer12000 = "frontend.store.free12000";

// The daily prizes: "frontend.dailyPrizes.day<N>" with "coins", "doubleCoins",
// "vehicle" (the index of the vehicle it unlocks, -1 for none), "message" and
// "doubleMessage".
inline constexpr const char* kDailyPrizes = "frontend.dailyPrizes";

}  // namespace trailpark::frontendkeys
