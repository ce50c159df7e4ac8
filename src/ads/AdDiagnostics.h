#pragma once
#include <optional>
#include <string>

#include "ads/AdsManager.h"

namespace tp {

// Hands the events of a full-screen ad that change nothing to the manager's
// diagnostic hook.
template <class Ad>
void passDiagnostics(Ad& ad, Ref<AdsManager> self, const std::string& what) {
    auto note = [self, what](const std::string& text) {
        if (AdsManager* m = self.get()) m->DebugLog(what + " " + text);
    };
    ad.OnAdPaid += [note](const ads::AdValue& v) { note("paid " + std::to_string(v.Value) + " " + v.CurrencyCode + "."); };
    ad.OnAdImpressionRecorded += [note] { note("recorded an impression."); };
    ad.OnAdClicked += [note] { note("was clicked."); };
    ad.OnAdFullScreenContentOpened += [note] { note("full screen content opened."); };
    ad.OnAdFullScreenContentFailed += [note](const ads::AdError& e) {
        note("failed to open full screen content: " + e.GetMessage());
    };
}

// Why a load gave no ad, for the diagnostic hook.
inline std::string loadFailure(const std::optional<ads::LoadAdError>& error) {
    return error ? error->GetMessage() : std::string("no ad");
}

}  // namespace tp
