/*
 * Chooses a font file and adds it to ImGui's atlas at several sizes. load() first gathers the
 * characters needed, from fixed ranges and the translations, then looks for a file in three
 * places, and falls back to the built-in font if none turns up. pick() later maps a wanted pixel
 * size to one of the loaded fonts, so load() must run first.
 */
#include "app/client/UiFonts.h"

#include <filesystem>

#include "app/LocaleDirectory.h"
#include "app/client/FontLocator.h"
#include "platform/Log.h"
#include "platform/MoCatalogue.h"
#include "platform/Words.h"

#ifndef TRAILPARK_FONTS_DIR
#define TRAILPARK_FONTS_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace tp::client {

namespace {
// Every translation the game ships, for the characters the atlas must hold.
std::string shippedTexts() {
    Words words;
    words.setDirectory(app::LocaleDirectory::forThisProcess());
    std::string all;
    for (const auto& language : words.available()) {
        // The fixed ranges in load() already hold the English letters.
        if (language == "en") continue;
        // A catalogue that cannot be read is passed over, and its characters are then not
        // requested.
        auto cat = MoCatalogue::read(words.directory() / language / "LC_MESSAGES" / "trailpark.mo");
        if (cat) cat->visit([&](const std::string&, const std::string& text) { all += text; });
    }
    return all;
}

std::string inFolder(const std::string& dir) {
    if (dir.empty()) return "";
    std::filesystem::path file = std::filesystem::path(dir) / "DejaVuSans-Bold.ttf";
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be read counts as having no
    // font.
    return std::filesystem::is_regular_file(file, ec) ? file.string() : "";
}
}  // namespace

void UiFonts::load(ImFontAtlas& atlas, const std::string& fontsDir) {
    // Latin-1 with the punctuation and symbols the game's own texts use.
    static const ImWchar base[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x202F, 0x202F, 0x20AC, 0x20AC,
                                   0x2190, 0x2193, 0x2605, 0x2606, 0};
    std::string texts = shippedTexts();
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(base);
    builder.AddText(texts.c_str());
    // BuildRanges appends to the vector, so ranges left from an earlier load would come first and
    // their closing zero would hide the new ones.
    ranges_.clear();
    builder.BuildRanges(&ranges_);

    // German, French, Spanish and Portuguese letters and Cyrillic: a font that draws these draws the game.
    const std::u32string mustDraw = U"äöüßéèçñãõЖжЯяЁё";
    // A folder given by the caller wins over the font search, and the folder set at build time is
    // the last resort.
    file_ = inFolder(fontsDir);
    if (file_.empty())
        if (auto found = FontLocator::find(FontLocator::uiFamilies(), mustDraw)) file_ = *found;
    if (file_.empty()) file_ = inFolder(TRAILPARK_FONTS_DIR);
    if (file_.empty()) Log::warning("no UI font found (fontconfig knows no bold sans with Latin and Cyrillic); using the built-in font");
    for (size_t i = 0; i < kSizes.size(); ++i) {
        ImFontConfig cfg;
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        if (!file_.empty()) {
            fonts_[i] = atlas.AddFontFromFileTTF(file_.c_str(), kSizes[i], &cfg, ranges_.Data);
        } else {
            cfg.SizePixels = kSizes[i];
            fonts_[i] = atlas.AddFontDefault(&cfg);
        }
    }
}

// Allows 5 percent of enlargement before taking the next size: 20.5 px uses the 20 px font, 22 px
// the 36 px one. Above about 117 px the largest is used.
ImFont* UiFonts::pick(float px) const {
    for (size_t i = 0; i < kSizes.size(); ++i)
        if (px <= kSizes[i] * 1.05f && fonts_[i]) return fonts_[i];
    return fonts_.back();
}

}  // namespace tp::client
