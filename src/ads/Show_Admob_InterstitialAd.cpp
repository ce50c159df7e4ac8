/*
 * Copies its loading switch to the manager before requesting an interstitial, so the request can
 * use it.
 */
#include "ads/Show_Admob_InterstitialAd.h"

#include "ads/AdsManager.h"

namespace tp {

void Show_Admob_InterstitialAd::onShown() {
    AdsManager* m = AdsManager::Instance.get();
    if (!m) return;
    m->IsShowLoading = IsShowLoading;
    m->ShowInterstitialAd();
}

}  // namespace tp
