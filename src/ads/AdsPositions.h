#pragma once
#include "platform/TypeRegistry.h"

namespace tp {

// Where the configuration and the scenes put each kind of ad. The banner names
// are the position names ShowBannerads accepts, so they are part of the scene
// data; the SDK's own anchor is ads::AdPosition, which a name maps onto.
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
    AdaptiveTopLeft,
    AdaptiveTopRight,
    AdaptiveBottom,
    AdaptiveBottomLeft,
    AdaptiveBottomRight,
};

enum class MediumAdsPosition { TopLeft, TopRight, BottomLeft, BottomRight };

template <>
struct EnumNames<BannerPosition> {
    static constexpr const char* names[] = {
        "TopSmartBanner", "BottomSmartBanner", "TopCenter",       "TopRight",         "TopLeft",
        "BottomCenter",   "BottomRight",       "BottomLeft",      "AdaptiveTop",      "AdaptiveTopLeft",
        "AdaptiveTopRight", "AdaptiveBottom",  "AdaptiveBottomLeft", "AdaptiveBottomRight",
    };
};

template <>
struct EnumNames<MediumAdsPosition> {
    static constexpr const char* names[] = {"TopLeft", "TopRight", "BottomLeft", "BottomRight"};
};

}  // namespace tp
