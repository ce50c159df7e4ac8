#pragma once
#include "ads/AdsPositions.h"
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Asks for a banner at its position whenever its object is shown; with HideAds
// it hides the banner again when its object is hidden.
class ShowBannerAds : public Component {
public:
    BannerPosition _BannerPosition = BannerPosition::TopSmartBanner;
    bool HideAds = false;
    static Ref<ShowBannerAds> instance;

    void ShowBanner();

    void onShown() override;
    void onHidden() override;

    static void describe(TypeBuilder<ShowBannerAds>& t);
};

}  // namespace tp
