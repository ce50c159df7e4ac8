// AdsManager: the interstitial and the app-open ad.
#include "ads/AdDiagnostics.h"
#include "ads/AdsManager.h"

namespace tp {

// ---- interstitial -----------------------------------------------------------

void AdsManager::ShowInterstitialAd() {
    // A repeated call during a running flow returns before dropPendingPayouts, so it cannot cancel
    // the payout of a rewarded fallback whose interstitial is still loading or on screen.
    if (!InternetStatus() || IsDisPlayInterstital) return;
    // interstitialImpression pays by the fallback flags, so a plain interstitial has to clear what
    // an earlier rewarded request left armed.
    dropPendingPayouts();
    LoadInterstitialAds();
}

// Makes the same connection and id tests on which LoadInterstitialAds returns silently. The
// rewarded failure paths ask here first, so they can close the overlay instead of waiting for a
// load that never starts; keep the two in step.
bool AdsManager::canLoadInterstitial() const {
    return InternetStatus() && !unitId(TestInterstitalID, googleAdmob.AdmobinterstitalIds.AdmobInterstitalID).empty();
}

// Also entered from the rewarded failure paths, which have just armed a payout. That is why
// dropping payouts belongs to the public ShowInterstitialAd() and not here.
void AdsManager::LoadInterstitialAds() {
    if (!InternetStatus()) return;
    const std::string id = unitId(TestInterstitalID, googleAdmob.AdmobinterstitalIds.AdmobInterstitalID);
    if (id.empty()) return;
    if (interstitialAd) interstitialAd->destroy();
    // Set at the request, not at the show, so it also blocks a second request while the first is
    // loading.
    IsDisPlayInterstital = true;
    if (IsShowLoading) ShowLoading(true);
    ads::InterstitialAd::load(id, ads::AdQuery{},
                              [self = ref<AdsManager>()](std::shared_ptr<ads::InterstitialAd> ad,
                                                         std::optional<ads::LoadError> error) {
                                  if (AdsManager* m = self.get()) m->interstitialLoaded(std::move(ad), error);
                              });
}

// Both outcomes end in the ShowInterstitialAd(bool) sequence: true to show the ad, false to show
// the message and close the overlay. A null ad without an error counts as a failure.
void AdsManager::interstitialLoaded(std::shared_ptr<ads::InterstitialAd> ad, const std::optional<ads::LoadError>& error) {
    if (error || !ad) {
        DebugLog("Interstitial ad failed to load: " + loadFailure(error));
        IsDisPlayInterstital = false;
        startSequence(ShowInterstitialAd(false));
        return;
    }
    DebugLog("Interstitial ad loaded.");
    interstitialAd = std::move(ad);
    InterstitialAdEventHandlers(*interstitialAd);
    // Forgets a close left from before the ad arrived; only one set during the coming wait keeps
    // this ad from showing.
    IsLoadingClose = false;
    startSequence(ShowInterstitialAd(true));
}

// The wait before the show depends on who asked: 1.5 seconds when the caller set IsShowLoading or
// the ad stands in for a rewarded one, 0.5 seconds otherwise.
Routine AdsManager::ShowInterstitialAd(bool Check) {
    if (Check && interstitialAd && interstitialAd->canShow()) {
        if (IsShowLoading) {
            co_await WaitReal{1.5};  // the overlay has been up since the request
        } else if (IsCallRewarded || IsCallRewardedInterstitial) {
            ShowLoading(true);
            co_await WaitReal{1.5};
        } else {
            ShowLoading(true);
            co_await WaitReal{0.5};
        }
        // Tested again because the overlay may have been closed, or DestroyInterstitialAd may have
        // reset the pointer, during the wait.
        if (!IsLoadingClose && interstitialAd) interstitialAd->show();
        // The request for an early overlay counts for one flow; callers set it again before the
        // next.
        IsShowLoading = false;
        co_return;  // the overlay stays up until the ad's close event
    }
    setLoadingText("Ads Not Available This Time...");
    IsShowLoading = false;
    co_await WaitReal{2};
    ShowLoading(false);
}

// The close handler ends the flow: it takes down the overlay the sequence left up and clears the
// flag that blocks new requests.
void AdsManager::InterstitialAdEventHandlers(ads::InterstitialAd& ad) {
    Ref<AdsManager> self = ref<AdsManager>();
    passDiagnostics(ad, self, "Interstitial ad");
    ad.onImpression += [self] {
        if (AdsManager* m = self.get()) m->interstitialImpression();
    };
    ad.onClosed += [self] {
        if (AdsManager* m = self.get()) {
            m->ShowLoading(false);
            m->IsDisPlayInterstital = false;
        }
    };
}

// The interstitial fallback of the rewarded formats pays at the impression.
void AdsManager::interstitialImpression() {
    // Both flags are cleared before the payout, so a further impression pays nothing. If both were
    // set, only the rewarded interstitial would be paid.
    if (IsCallRewardedInterstitial) {
        IsCallRewarded = false;
        IsCallRewardedInterstitial = false;
        payRewardedInterstitialFallback();
    } else if (IsCallRewarded) {
        IsCallRewarded = false;
        IsCallRewardedInterstitial = false;
        payRewardedFallback();
    }
}

// Resetting the pointer matters to a sequence still in its wait: it finds null and skips the show.
void AdsManager::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->destroy();
    interstitialAd.reset();
    IsDisPlayInterstital = false;
}

// ---- app-open ---------------------------------------------------------------

void AdsManager::RequestAndLoadAppOpenAd() {
    if (!googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds || !InternetStatus()) return;
    const std::string id = unitId(TestAppOpenID, googleAdmob.AdmobAppOpenIds.AdmobAppOpenID);
    if (appOpenAd) appOpenAd->destroy();
    ads::AppOpenAd::load(id, ads::AdQuery{},
                         [self = ref<AdsManager>()](std::shared_ptr<ads::AppOpenAd> ad, std::optional<ads::LoadError> error) {
                             AdsManager* m = self.get();
                             if (!m) return;
                             if (error) {
                                 m->DebugLog("App open ad failed to load: " + error->text());
                                 // A failed load also gives up the ad held so far, so
                                 // IsAppOpenAdAvailable stays false until a later request
                                 // succeeds.
                                 m->isShowingAppOpenAd = false;
                                 if (m->appOpenAd) {
                                     m->appOpenAd->destroy();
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

// Counting the other full-screen flows keeps an app-open ad from appearing on top of one when the
// app resumes.
bool AdsManager::IsAppOpenAdAvailable() const {
    return !isShowingAppOpenAd && appOpenAd && !anyFullScreenFlow();
}

void AdsManager::ShowAppOpenAd() {
    if (!InternetStatus()) return;
    // The order matters: appOpenAd is known to be non-null only once IsAppOpenAdAvailable has
    // returned true.
    if (!IsAppOpenAdAvailable() || !googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds || !appOpenAd->canShow()) return;
    isShowingAppOpenAd = true;
    appOpenAd->show();
}

// Closing one ad requests the next, so that one can be ready when the player comes back again.
void AdsManager::AppOpenEventHandlers(ads::AppOpenAd& ad) {
    Ref<AdsManager> self = ref<AdsManager>();
    passDiagnostics(ad, self, "App open ad");
    ad.onClosed += [self] {
        if (AdsManager* m = self.get()) {
            m->isShowingAppOpenAd = false;
            m->RequestAndLoadAppOpenAd();
        }
    };
}

// FirstEnter turns true at the end of the first call, whatever its argument. A first call with
// false therefore shows nothing, and a second call with false may show the ad.
void AdsManager::onAppPause(bool paused) {
    if (duplicate_ || !googleAdmob.AdmobAppOpenIds.IsShowAppOpenAds) return;
    // The first notification after creation is the app starting, not the player coming back.
    if (!paused && FirstEnter && IsAppOpenAdAvailable()) ShowAppOpenAd();
    FirstEnter = true;
}

}  // namespace tp
