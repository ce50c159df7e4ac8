#pragma once
#include <array>
#include <string>

#include <imgui.h>

namespace tp::client {

// The UI's typeface: a bold sans found by fontconfig (DejaVu Sans Bold first),
// at a few pixel sizes (a glyph is drawn from the nearest size at or above the
// one asked for, so large text stays sharp); ImGui's built-in font when none
// is installed. The atlas holds Latin-1 and every character the shipped
// translations use, so a language chosen in play draws at once.
class UiFonts {
public:
    // Adds the fonts to the atlas; call before the atlas is built. A folder
    // given (TRAILPARK_FONTS) is tried for DejaVuSans-Bold.ttf first.
    void load(ImFontAtlas& atlas, const std::string& fontsDir);
    ImFont* pick(float pixelSize) const;
    const std::string& file() const { return file_; }

    static constexpr std::array<float, 4> kSizes = {20, 36, 64, 112};

private:
    std::array<ImFont*, kSizes.size()> fonts_{};
    std::string file_;
    ImVector<ImWchar> ranges_;  // must outlive the atlas's build
};

}  // namespace tp::client
