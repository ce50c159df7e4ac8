#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Asks for a banner at its position whenever its object is shown; with HideAds
// it hides the banner again when its object is hidden.
class ShowBannerAds : public Component {
public:
    // The positions a screen can choose; the name is what the manager is handed.
    enum class BannerPosition {
        TopSmartBanner,
        BottomSmartBanner,
        TopCenter,
        TopRight,
        TopLeft,
        BottomCenter,
        BottomRight,
        BottomLeft,
        AdaptiveTop,
        AdaptiveBottom,
    };

    BannerPosition _BannerPosition = BannerPosition::TopSmartBanner;
    bool HideAds = false;
    static Ref<ShowBannerAds> instance;

    void ShowBanner();

    void onShown() override;
    void onHidden() override;

    static void describe(TypeBuilder<ShowBannerAds>& t);
};

template <>
struct EnumNames<ShowBannerAds::BannerPosition> {
    static constexpr const char* names[] = {"TopSmartBanner", "BottomSmartBanner", "TopCenter",  "TopRight",
                                            "TopLeft",        "BottomCenter",      "BottomRight", "BottomLeft",
                                            "AdaptiveTop",    "AdaptiveBottom"};
};

}  // namespace tp
