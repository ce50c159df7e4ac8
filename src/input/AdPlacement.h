#pragma once
#include <vector>

#include "input/UiLayout.h"
#include "sdk/ads/AdsSdk.h"

namespace tp::app {

// Where the banner views go on the window. An ad view asks for an anchor; the
// screen's controls come first. The view stands at its anchor when it covers
// nothing there, else at its anchor scaled down (never below one pixel per
// density pixel, the size the format is made for), else at the nearest other
// anchor along the same edge, then along the opposite one; where the window
// has no free space for it, it is not shown.
class AdPlacement {
public:
    // Density pixels scale with the window's height: it stands for a large
    // phone or a small tablet, 540 dp tall in landscape.
    static constexpr float kScreenHeightDp = 540.0f;

    // The view at an anchor, `pxPerDp` pixels per density pixel.
    static ScreenRect at(const ads::AdsSdk::BannerPresentation& b, ads::AdPosition where, float pxPerDp, int w, int h);
    // The views shown now (oldest first) placed around the layout's controls
    // and around each other.
    static std::vector<UiLayout::AdSpot> place(const UiLayout& layout,
                                               const std::vector<ads::AdsSdk::BannerPresentation>& banners);
    // The anchors tried, in order, for a view that asks for `asked`.
    static std::vector<ads::AdPosition> candidates(ads::AdPosition asked);
};

}  // namespace tp::app
