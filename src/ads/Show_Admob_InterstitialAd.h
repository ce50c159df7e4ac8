#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Asks for an interstitial whenever its object is shown (panels the scene
// author marks).
class Show_Admob_InterstitialAd : public Component {
public:
    bool IsShowLoading = false;  // cover the screen with the overlay from the start of the load

    void onShown() override;

    static void describe(TypeBuilder<Show_Admob_InterstitialAd>& t) {
        t.field("IsShowLoading", &Show_Admob_InterstitialAd::IsShowLoading);
    }
};

}  // namespace tp
