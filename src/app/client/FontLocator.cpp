/*
 * Asks fontconfig for a bold upright match for each family in turn and returns the first font file
 * that passes the checks on weight, characters and existence. The order of the family list is
 * therefore the order of preference.
 */
#include "app/client/FontLocator.h"

#include <filesystem>

#include <fontconfig/fontconfig.h>

namespace tp::client {

const std::vector<std::string>& FontLocator::uiFamilies() {
    // A bold sans with Latin and Cyrillic; the game's look was drawn with the first.
    static const std::vector<std::string> chain = {"DejaVu Sans", "Noto Sans", "Liberation Sans", "FreeSans",
                                                   "sans-serif"};
    return chain;
}

// An empty mustDraw asks for no particular characters. Failure to load the configuration gives the
// same empty result as finding no font.
std::optional<std::string> FontLocator::find(const std::vector<std::string>& families, const std::u32string& mustDraw) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    std::optional<std::string> found;
    for (const auto& family : families) {
        FcPattern* want = FcPatternCreate();
        FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(want, FC_WEIGHT, FC_WEIGHT_BOLD);
        FcPatternAddInteger(want, FC_SLANT, FC_SLANT_ROMAN);
        FcConfigSubstitute(config, want, FcMatchPattern);
        FcDefaultSubstitute(want);
        FcResult result = FcResultNoMatch;
        // Matching returns the closest font, not necessarily the one asked for, so the result's
        // own properties are checked below.
        FcPattern* got = FcFontMatch(config, want, &result);
        FcPatternDestroy(want);
        if (!got) continue;
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        int weight = 0;
        bool fits = FcPatternGetString(got, FC_FILE, 0, &file) == FcResultMatch &&
                    FcPatternGetCharSet(got, FC_CHARSET, 0, &chars) == FcResultMatch &&
                    FcPatternGetInteger(got, FC_WEIGHT, 0, &weight) == FcResultMatch && weight >= FC_WEIGHT_DEMIBOLD;
        // Testing fits first matters: chars may still be null when a lookup above failed.
        for (char32_t c : mustDraw)
            if (fits && !FcCharSetHasChar(chars, FcChar32(c))) fits = false;
        std::error_code ec;
        if (fits && std::filesystem::is_regular_file(reinterpret_cast<const char*>(file), ec))
            found = reinterpret_cast<const char*>(file);
        // file and chars point into this pattern, so the path is copied into found before it is
        // destroyed.
        FcPatternDestroy(got);
        if (found) break;
    }
    FcConfigDestroy(config);
    return found;
}

}  // namespace tp::client
