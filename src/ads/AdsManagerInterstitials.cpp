// AdsManager: the interstitial and the app-open ad.
#include "ads/AdDiagnostics.h"
#include "ads/AdsManager.h"

namespace tp {

// ---- interstitial -----------------------------------------------------------

void AdsManager::ShowInterstitialAd() {
    if (InternetStatus() && !IsDisPlayInterstital) LoadInterstitialAds();
}

bool AdsManager::canLoadInterstitial() const {
    return InternetStatus() && !unitId(TestInterstitalID, googleAdmob.AdmobinterstitalIds.AdmobInterstitalID).empty();
}

void AdsManager::LoadInterstitialAds() {
    if (!InternetStatus()) return;
    const std::string id = unitId(TestInterstitalID, googleAdmob.AdmobinterstitalIds.AdmobInterstitalID);
    if (id.empty()) return;
    if (interstitialAd) interstitialAd->Destroy();
    IsDisPlayInterstital = true;
    if (IsShowLoading) ShowLoading(true);
    ads::InterstitialAd::Load(id, ads::AdRequest{},
                              [self = ref<AdsManager>()](std::shared_ptr<ads::InterstitialAd> ad,
                                                         std::optional<ads::LoadAdError> error) {
                                  if (AdsManager* m = self.get()) m->interstitialLoaded(std::move(ad), error);
                              });
}

void AdsManager::interstitialLoaded(std::shared_ptr<ads::InterstitialAd> ad, const std::optional<ads::LoadAdError>& error) {
    if (error || !ad) {
        DebugLog("Interstitial ad failed to load: " + loadFailure(error));
        IsDisPlayInterstital = false;
        StartCoroutine(ShowInterstitialAd(false));
        return;
    }
    DebugLog("Interstitial ad loaded.");
    interstitialAd = std::move(ad);
    InterstitialAdEventHandlers(*interstitialAd);
    IsLoadingClose = false;
    StartCoroutine(ShowInterstitialAd(true));
}

Routine AdsManager::ShowInterstitialAd(bool Check) {
    if (Check && interstitialAd && interstitialAd->CanShowAd()) {
        if (IsShowLoading) {
            co_await WaitForSecondsRealtime{1.5};  // the overlay has been up since the request
        } else if (IsCallRewarded || IsCallRewardedInterstitial) {
            ShowLoading(true);
            co_await WaitForSecondsRealtime{1.5};
        } else {
            ShowLoading(true);
            co_await WaitForSecondsRealtime{0.5};
        }
        if (!IsLoadingClose && interstitialAd) interstitialAd->Show();
        IsShowLoading = false;
        co_return;  // the overlay stays up until the ad's close event
    }
    setLoadingText("Ads Not Available This Time...");
    IsShowLoading = false;
    co_await WaitForSecondsRealtime{2};
    ShowLoading(false);
}

void AdsManager::InterstitialAdEventHandlers(ads::InterstitialAd& ad) {
    Ref<AdsManager> self = ref<AdsManager>();
    passDiagnostics(ad, self, "Interstitial ad");
    ad.OnAdImpressionRecorded += [self] {
        if (AdsManager* m = self.get()) m->interstitialImpression();
    };
    ad.OnAdFullScreenContentClosed += [self] {
        if (AdsManager* m = self.get()) {
            m->ShowLoading(false);
            m->IsDisPlayInterstital = false;
        }
    };
}

// The interstitial fallback of the rewarded formats pays at the impression.
void AdsManager::interstitialImpression() {
    if (IsCallRewardedInterstitial) {
        IsCallRewarded = false;
        IsCallRewardedInterstitial = false;
        CheckRewardedInterstitialCallBack();
    } else if (IsCallRewarded) {
        IsCallRewarded = false;
        IsCallRewardedInterstitial = false;
        CheckRewardedCallBack();
    }
}

void AdsManager::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->Destroy();
    interstitialAd.reset();
    IsDisPlayInterstital = false;
}

// ---- app-open ---------------------------------------------------------------

void AdsManager::RequestAndLoadAppOpenAd() {
    if (!googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds || !InternetStatus()) return;
    const std::string id = unitId(TestAppOpenID, googleAdmob.AdmobAppOpenIds.AdmobAppOpenID);
    if (appOpenAd) appOpenAd->Destroy();
    ads::AppOpenAd::Load(id, ads::AdRequest{},
                         [self = ref<AdsManager>()](std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::LoadAdError> error) {
                             AdsManager* m = self.get();
                             if (!m) return;
                             if (error) {
                                 m->DebugLog("App open ad failed to load: " + error->GetMessage());
                                 m->isShowingAppOpenAd = false;
                                 if (m->appOpenAd) {
                                     m->appOpenAd->Destroy();
                                     m->appOpenAd.reset();
                                 }
                                 return;
                             }
                             if (!ad) return;
                             m->DebugLog("App open ad loaded.");
                             m->appOpenAd = std::move(ad);
                             m->AppOpenEventHandlers(*m->appOpenAd);
                         });
}

bool AdsManager::IsAppOpenAdAvailable() const {
    return !isShowingAppOpenAd && appOpenAd && !anyFullScreenFlow();
}

void AdsManager::ShowAppOpenAd() {
    if (!InternetStatus()) return;
    if (!IsAppOpenAdAvailable() || !googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds || !appOpenAd->CanShowAd()) return;
    isShowingAppOpenAd = true;
    appOpenAd->Show();
}

void AdsManager::AppOpenEventHandlers(ads::AppOpenAd& ad) {
    Ref<AdsManager> self = ref<AdsManager>();
    passDiagnostics(ad, self, "App open ad");
    ad.OnAdFullScreenContentClosed += [self] {
        if (AdsManager* m = self.get()) {
            m->isShowingAppOpenAd = false;
            m->RequestAndLoadAppOpenAd();
        }
    };
}

void AdsManager::OnApplicationPause(bool paused) {
    if (duplicate_ || !googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds) return;
    // The first notification after creation is the app starting, not the player coming back.
    if (!paused && FirstEnter && IsAppOpenAdAvailable()) ShowAppOpenAd();
    FirstEnter = true;
}

}  // namespace tp
