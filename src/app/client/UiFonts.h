#pragma once
#include <array>
#include <string>

struct ImFont;
struct ImFontAtlas;

namespace tp::client {

// The UI's typeface: DejaVu Sans Bold at a few pixel sizes (a glyph is drawn
// from the nearest size at or above the one asked for, so large text stays
// sharp); ImGui's built-in font when DejaVu is not installed.
class UiFonts {
public:
    // Adds the fonts to the atlas; call before the atlas is built.
    void load(ImFontAtlas& atlas, const std::string& fontsDir);
    ImFont* pick(float pixelSize) const;

    static constexpr std::array<float, 4> kSizes = {20, 36, 64, 112};

private:
    std::array<ImFont*, kSizes.size()> fonts_{};
    bool dejaVu_ = false;
};

}  // namespace tp::client
