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
    ad.onPaid += [note, self, format = ad.format()](const ads::AdRevenue& v) {
        note("paid " + std::to_string(v.micros) + " " + v.currency + ".");
        if (AdsManager* m = self.get()) m->reportPaid(format, v);
    };
    ad.onImpression += [note] { note("recorded an impression."); };
    ad.onClicked += [note] { note("was clicked."); };
    ad.onOpened += [note] { note("full screen content opened."); };
    ad.onShowFailed += [note](const ads::AdError& e) {
        note("failed to open full screen content: " + e.text());
    };
}

// Why a load gave no ad, for the diagnostic hook.
inline std::string loadFailure(const std::optional<ads::LoadError>& error) {
    return error ? error->text() : std::string("no ad");
}

}  // namespace tp
