#pragma once
#include <memory>
#include <string>

#include "ads/AdObjectField.h"
#include "ads/GameLinks.h"
#include "ads/GoogleAdmob.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"
#include "sdk/ads/AdSize.h"
#include "sdk/ads/AppOpenAd.h"
#include "sdk/ads/BannerAd.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/ads/RewardedInterstitialAd.h"

namespace tp {

// The one way from the game to the ads SDK. Lives from the first scene to the
// end of the app (a later copy destroys itself), gates every request and link
// on InternetStatus(), owns the loading overlay shown while a full-screen ad
// loads, and holds the loaded ad objects and the flags of the flows under way.
//
// Main thread only: the SDK raises every ad event there (turned on at first
// run). Waits of the ads flows are in real time, so they run on at time scale
// 0. Full-screen ads stop the game's frames while they are on screen, so the
// "wait, then close the overlay" steps after a show run when the player is
// back; that is what keeps an ad object from being destroyed on screen.
class AdsManager : public Component {
public:
    // ---- set by the scene author
    bool isTestAds = false;
    GoogleAdmob googleAdmob;
    GameLinks Links;
    Ref<Object> LoadingCanvas;  // template of the loading overlay
    // Fill the unit ids and links the scene left empty, and isTestAds when
    // left false, from the settings file (adskeys), at creation.
    bool readSettings = false;

    // ---- set at run time
    Ref<Text> LoadingText;
    Ref<Image> LoadingFillBar;
    Ref<Object> SkipButton;
    Ref<Object> AdsLoading;
    Ref<Button> CloseWindowbutton;
    bool IsShowLoading = false;  // set by callers before ShowInterstitialAd()
    bool IsLoadingClose = false;
    std::string TestAppId;
    std::string TestBannerID;
    std::string TestMediumRectangleID;
    std::string TestAppOpenID;
    std::string TestInterstitalID;
    std::string TestRewardedID;
    std::string TestRewardedInterstitialID;
    bool IsDisPlayMediumRectangle = false;
    bool IsLoadMediumRectangle = false;
    bool IsDisPlayInterstital = false;
    bool IsDisPlayRewarded = false;
    bool IsDisPlayRewardedInterstitial = false;
    bool IsCallRewarded = false;
    bool IsCallRewardedInterstitial = false;
    bool IsCloseLoadTime = false;
    std::shared_ptr<ads::BannerAd> bannerView;
    std::shared_ptr<ads::BannerAd> bannerViewMediumRectangle;
    std::shared_ptr<ads::InterstitialAd> interstitialAd;
    std::shared_ptr<ads::RewardedAd> RewardedAd;
    std::shared_ptr<ads::RewardedInterstitialAd> rewardedInterstitialAd;
    std::shared_ptr<ads::AppOpenAd> appOpenAd;
    bool isShowingAppOpenAd = false;
    static Ref<AdsManager> Instance;
    bool FirstEnter = false;

    // ---- core
    void ClickSkip();
    void openInspector();
    void RateUs();
    void MoreGames();
    void PrivacyPolicy();
    void ExitGame();
    // Diagnostic hook for the per-event texts; discards them.
    void DebugLog(std::string Name);
    // What an impression earned, from the network's paid event, as an
    // analytics event (placement: the reward tag asked for, else the scene).
    void reportPaid(ads::AdFormat format, const ads::AdRevenue& value);

    // ---- banner and medium rectangle
    void ShowBannerads(std::string name);
    void HideBannerAd();
    void DestroyBannerAd();
    void ShowMediumRectangleads();
    void HideMediumRectangleAd();
    void DestroyMediumRectangleAd();

    // ---- interstitial and app-open
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void ShowAppOpenAd();

    // ---- rewarded and rewarded interstitial
    void ShowAdmobRewardedAd();
    void DestroyRewardedAd();
    void ShowRewardedInterstitialAd();
    void DestroyRewardedInterstitialAd();

    // The size and anchor a banner position name selects; false for any other text.
    static bool bannerPlacement(const std::string& name, ads::AdSize& size, ads::AdPosition& position);
    static ads::AdPosition mediumRectangleAnchor(MediumAdsPosition position);

    static void describe(TypeBuilder<AdsManager>& t);

    void onCreate() override;
    void onFirstFrame() override;
    void onHidden() override;
    void onAppPause(bool paused) override;

private:
    // core
    bool InternetStatus() const;
    void Initializing();
    void ShowLoading(bool val);
    Routine ShowLoadingBar(bool Check);
    void fillFromSettings();
    void spawnOverlay();
    void setLoadingText(const char* text);
    bool anyFullScreenFlow() const;

    // banner and medium rectangle
    void RequestBanner(ads::AdSize adSize, ads::AdPosition pos);
    void BannerToAdEvents();
    void LoadMediumRectangle();
    void RequestMediumRectangle(ads::AdSize adSize, ads::AdPosition adPos);
    void MediumRectangleToAdEvents();

    // interstitial and app-open
    void LoadInterstitialAds();
    bool canLoadInterstitial() const;
    void interstitialLoaded(std::shared_ptr<ads::InterstitialAd> ad, const std::optional<ads::LoadError>& error);
    Routine ShowInterstitialAd(bool Check);
    void InterstitialAdEventHandlers(ads::InterstitialAd& ad);
    void interstitialImpression();
    void RequestAndLoadAppOpenAd();
    bool IsAppOpenAdAvailable() const;
    void AppOpenEventHandlers(ads::AppOpenAd& ad);

    // rewarded and rewarded interstitial
    void LoadRewardedAd();
    void rewardedLoaded(std::shared_ptr<ads::RewardedAd> ad, const std::optional<ads::LoadError>& error);
    Routine _ShowRewardedAd(bool Check);
    void CheckRewardedCallBack();
    void RewardedAdEventHandlers(ads::RewardedAd& ad);
    void RequestAndLoadRewardedInterstitialAd();
    void rewardedInterstitialLoaded(std::shared_ptr<ads::RewardedInterstitialAd> ad,
                                    const std::optional<ads::LoadError>& error);
    Routine ShowRewardedInterstitialAd(bool Check);
    void CheckRewardedInterstitialCallBack();
    void RewardedInterstitialEventHandlers(ads::RewardedInterstitialAd& ad);

    // A fallback payout belongs to the request that armed it: it goes only to
    // the trigger registered then, and a new request drops it.
    void dropPendingPayouts();
    void payRewardedFallback();
    void payRewardedInterstitialFallback();

    const std::string& unitId(const std::string& test, const std::string& configured) const {
        return isTestAds ? test : configured;
    }

    bool duplicate_ = false;  // a later copy, destroyed at its creation
    Ref<Component> rewardedPayoutFor_;
    Ref<Component> rewardedInterstitialPayoutFor_;
};

}  // namespace tp
