/*
 * Finds room for banner ads by trial: the candidate anchors are tested at shrinking sizes until a
 * rectangle clears the space already taken. That space starts as the controls in front and grows
 * by each banner shown, so earlier banners have first claim. Coordinates are window pixels, with y
 * growing downwards.
 */
#include "input/AdPlacement.h"

#include <algorithm>

namespace tp::app {

using ads::AdPosition;

namespace {
// Both axes must overlap by more than a pixel, so rectangles that merely touch count as apart.
bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    const float slack = 1.0f;
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > slack &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > slack;
}

}  // namespace

ScreenRect AdPlacement::at(const ads::AdsSdk::BannerPresentation& b, AdPosition where, float dp, int w, int h) {
    float W = float(w), H = float(h);
    // At 2 pixels per dp in a 1920 by 1080 window, a 320 by 50 banner becomes 640 by 100, and at
    // the bottom it starts at (640, 980). A full-width one keeps the window's width at any scale,
    // so only its height shrinks.
    float bw = b.size.width == ads::AdSize::FullWidth ? W : std::min(W, float(b.size.width) * dp);
    float bh = std::min(H, float(b.size.height) * dp);
    glm::vec2 min;
    switch (where) {
        case AdPosition::Top: min = {(W - bw) / 2, 0}; break;
        case AdPosition::Bottom: min = {(W - bw) / 2, H - bh}; break;
        case AdPosition::TopLeft: min = {0, 0}; break;
        case AdPosition::TopRight: min = {W - bw, 0}; break;
        case AdPosition::BottomLeft: min = {0, H - bh}; break;
        case AdPosition::BottomRight: min = {W - bw, H - bh}; break;
        case AdPosition::Center: min = {(W - bw) / 2, (H - bh) / 2}; break;
    }
    return {min, min + glm::vec2(bw, bh)};
}

std::vector<AdPosition> AdPlacement::candidates(AdPosition asked) {
    using P = AdPosition;
    switch (asked) {
        case P::BottomLeft: return {P::BottomLeft, P::Bottom, P::BottomRight, P::TopLeft, P::Top, P::TopRight};
        case P::BottomRight: return {P::BottomRight, P::Bottom, P::BottomLeft, P::TopRight, P::Top, P::TopLeft};
        case P::Bottom: return {P::Bottom, P::BottomLeft, P::BottomRight, P::Top, P::TopLeft, P::TopRight};
        case P::TopLeft: return {P::TopLeft, P::Top, P::TopRight, P::BottomLeft, P::Bottom, P::BottomRight};
        case P::TopRight: return {P::TopRight, P::Top, P::TopLeft, P::BottomRight, P::Bottom, P::BottomLeft};
        case P::Top: return {P::Top, P::TopLeft, P::TopRight, P::Bottom, P::BottomLeft, P::BottomRight};
        // The centre lies on no edge, so it falls back to the bottom edge, then the top.
        case P::Center: return {P::Center, P::Bottom, P::BottomLeft, P::BottomRight, P::Top, P::TopLeft, P::TopRight};
    }
    return {asked};
}

std::vector<UiLayout::AdSpot> AdPlacement::place(const UiLayout& layout,
                                                 const std::vector<ads::AdsSdk::BannerPresentation>& banners) {
    std::vector<UiLayout::AdSpot> out;
    int w = layout.width(), h = layout.height();
    if (w <= 0 || h <= 0) return out;
    std::vector<ScreenRect> taken;
    for (int i : layout.controlsInFront()) taken.push_back(layout.nodes()[i].rect);
    const float full = float(h) / kScreenHeightDp;
    const float floor = std::min(full, 1.0f);
    for (const auto& b : banners) {
        UiLayout::AdSpot spot{b.format, at(b, b.position, full, w, h), false};
        // The anchor asked for at every size first, then the next anchor.
        for (AdPosition where : candidates(b.position)) {
            // In a window 1080 high the scale runs 2, 1.7, 1.445, about 1.23 and 1.04, then
            // exactly 1, the floor. A window 540 high or less has a single size to try.
            for (float s = full;; s = std::max(floor, s * 0.85f)) {
                ScreenRect r = at(b, where, s, w, h);
                if (std::none_of(taken.begin(), taken.end(), [&](const ScreenRect& t) { return overlaps(r, t); })) {
                    spot.rect = r;
                    spot.shown = true;
                    break;
                }
                if (s <= floor) break;
            }
            if (spot.shown) break;
        }
        if (spot.shown) taken.push_back(spot.rect);
        // A banner without room is returned too, marked as not shown, so the result matches
        // `banners` one to one.
        out.push_back(spot);
    }
    return out;
}

}  // namespace tp::app
