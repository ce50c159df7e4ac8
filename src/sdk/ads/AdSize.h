#pragma once

namespace tp::ads {

// Where a banner view is anchored on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

constexpr const char* positionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "top-left";
        case AdPosition::TopRight: return "top-right";
        case AdPosition::BottomLeft: return "bottom-left";
        case AdPosition::BottomRight: return "bottom-right";
        case AdPosition::Center: return "center";
    }
    return "?";
}

// A banner view's size in density-independent pixels. A width of FullWidth
// spans the screen; the client lays it out.
struct AdSize {
    enum class Type { Standard, MediumRectangle, Stretched, Adaptive };
    static constexpr int FullWidth = -1;

    Type type = Type::Standard;
    int width = 320;
    int height = 50;

    static constexpr AdSize Banner() { return {Type::Standard, 320, 50}; }
    static constexpr AdSize MediumRectangle() { return {Type::MediumRectangle, 300, 250}; }
    static constexpr AdSize Stretched() { return {Type::Stretched, FullWidth, 50}; }
    // Height grows with the width as the SDK's adaptive banner does, 50 to 90.
    static constexpr AdSize adaptive(int width) {
        int h = width > 0 ? width * 50 / 320 : 50;
        h = h < 50 ? 50 : (h > 90 ? 90 : h);
        return {Type::Adaptive, width, h};
    }

    friend constexpr bool operator==(const AdSize&, const AdSize&) = default;
};

}  // namespace tp::ads
