#include "app/client/UiFonts.h"

#include <filesystem>

#include <imgui.h>

#include "platform/Log.h"

namespace tp::client {

void UiFonts::load(ImFontAtlas& atlas, const std::string& fontsDir) {
    std::filesystem::path file = std::filesystem::path(fontsDir) / "DejaVuSans-Bold.ttf";
    dejaVu_ = std::filesystem::exists(file);
    if (!dejaVu_) Log::warning("UI font " + file.string() + " not found; using the built-in font");
    // Latin (with its extensions, for the pseudo-locale too), Cyrillic, and the
    // punctuation and symbols the game's texts and translations use.
    static const ImWchar ranges[] = {0x0020, 0x024F, 0x0400, 0x045F, 0x1E00, 0x1EFF, 0x2010, 0x2027, 0x202F, 0x202F,
                                     0x20AC, 0x20AC, 0x2190, 0x2193, 0x2605, 0x2606, 0};
    for (size_t i = 0; i < kSizes.size(); ++i) {
        ImFontConfig cfg;
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        if (dejaVu_) {
            fonts_[i] = atlas.AddFontFromFileTTF(file.c_str(), kSizes[i], &cfg, ranges);
        } else {
            cfg.SizePixels = kSizes[i];
            fonts_[i] = atlas.AddFontDefault(&cfg);
        }
    }
}

ImFont* UiFonts::pick(float px) const {
    for (size_t i = 0; i < kSizes.size(); ++i)
        if (px <= kSizes[i] * 1.05f && fonts_[i]) return fonts_[i];
    return fonts_.back();
}

}  // namespace tp::client
