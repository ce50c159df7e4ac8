#pragma once

// Keys of assets/settings.json that the ads code reads. The front-end and level
// interstitial ids are read by the scene controllers that write them into
// AdsManager; they live here so every ads key is in one list.
namespace tp::adskeys {

inline constexpr const char* kIsTestAds = "ads.isTestAds";
inline constexpr const char* kBannerId = "ads.bannerId";
inline constexpr const char* kMediumRectangleId = "ads.mediumRectangleId";
inline constexpr const char* kAppOpenId = "ads.appOpenId";
inline constexpr const char* kInterstitialId = "ads.interstitialId";
inline constexpr const char* kRewardedId = "ads.rewardedId";
inline constexpr const char* kRewardedInterstitialId = "ads.rewardedInterstitialId";
inline constexpr const char* kFrontEndInterstitialId = "ads.frontEndInterstitialId";
inline constexpr const char* kLevelInterstitialId = "ads.levelInterstitialId";

inline constexpr const char* kTestAppId = "ads.test.appId";
inline constexpr const char* kTestBannerId = "ads.test.bannerId";
inline constexpr const char* kTestMediumRectangleId = "ads.test.mediumRectangleId";
inline constexpr const char* kTestAppOpenId = "ads.test.appOpenId";
inline constexpr const char* kTestInterstitialId = "ads.test.interstitialId";
inline constexpr const char* kTestRewardedId = "ads.test.rewardedId";
inline constexpr const char* kTestRewardedInterstitialId = "ads.test.rewardedInterstitialId";

inline constexpr const char* kMoreGamesLink = "links.moreGames";
inline constexpr const char* kRateUsLink = "links.rateUs";
inline constexpr const char* kPrivacyLink = "links.privacy";
inline constexpr const char* kCrossPromotionLink = "links.crossPromotion";

}  // namespace tp::adskeys
