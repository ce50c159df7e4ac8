/*
 * Estimates text layout from font widths alone, without drawing anything. Each string is decoded
 * from UTF-8 to code points, their advances are summed into pixel widths, and words are placed
 * greedily on lines within the rect's width. The resulting line count is then compared with the
 * rect's height, and a label that fails is reported as one readable string.
 */
#include "input/TextFit.h"

#include <algorithm>

#include "platform/Text.h"

namespace tp::app {

namespace {
// Advances of DejaVu Sans Bold in thousandths of an em, space to tilde.
constexpr short kAscii[95] = {
    348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 365, 696, 696, 696, 696,
    696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580, 1000, 774, 762, 734, 830, 683, 683, 821,
    837, 372, 372, 775, 637, 995, 837, 850, 733, 850, 770, 720, 682, 812, 774, 1103, 771, 724, 725, 457,
    365, 457, 838, 500, 500, 675, 716, 593, 716, 678, 435, 716, 712, 343, 343, 665, 343, 1042, 712, 687,
    716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838};
// The window sizes a font by its ascent to descent (2384 units), not its em (2048).
constexpr float kEmPerPixel = 2048.0f / 2384.0f;

// Reads one UTF-8 code point and moves i past it; i must be below s.size() on entry. The lead byte
// gives the number of bytes to follow: C3 A9 keeps 3 from the lead, then 3 * 64 + 0x29 gives E9. A
// sequence cut off by the end of the string stops there instead of reading on.
char32_t next(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t cp = c & (0x3F >> more);
    while (more-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

float advance(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return kAscii[c - 0x20] / 1000.0f;
    if (c == 0xA0 || c == 0x202F) return 0.348f;
    if (c >= 0x410 && c < 0x430) return 0.865f;  // Cyrillic capitals, on average
    // This range contains the capitals above, so it has to be tested after them.
    if (c >= 0x400 && c < 0x460) return 0.736f;
    if (c >= 0x2010 && c <= 0x2015) return c >= 0x2013 ? 0.75f : 0.415f;
    return 0.70f;  // accented Latin letters and the rest, on average
}
}  // namespace

float TextFit::width(const std::string& text, float px) {
    float em = 0;
    for (size_t i = 0; i < text.size();) em += advance(next(text, i));
    return em * px * kEmPerPixel;
}

TextFit::Lines TextFit::wrap(const std::string& text, float px, float maxWidth) {
    Lines out;
    size_t start = 0;
    // Equality is let in so that empty text counts as one line and a closing newline adds an empty
    // last one.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        ++out.count;
        float line = 0, space = width(" ", px);
        size_t at = 0;
        while (at < para.size()) {
            size_t end = para.find(' ', at);
            std::string word = para.substr(at, end == std::string::npos ? std::string::npos : end - at);
            float w = width(word, px);
            if (w > maxWidth + 0.5f) {
                out.brokenWord = true;
                // A word 250 wide in a width of 100 adds two lines here. Its full width then stays
                // in `line`, so the next word starts a new one.
                out.count += int(w / std::max(maxWidth, 1.0f));
            }
            if (line > 0 && line + space + w > maxWidth + 0.5f) {
                ++out.count;
                line = w;
            } else {
                line += (line > 0 ? space : 0) + w;
            }
            if (end == std::string::npos) break;
            at = end + 1;
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

std::vector<std::string> TextFit::faults(const UiLayout& layout) {
    std::vector<std::string> out;
    const float slack = 1.0f, W = float(layout.width()), H = float(layout.height());
    for (const auto& n : layout.nodes()) {
        if (n.part != UiLayout::Part::Text) continue;
        const auto& t = *static_cast<const Text*>(n.widget);
        const ScreenRect& r = n.rect;
        if (t.text.empty() || r.max.x <= slack || r.max.y <= slack || r.min.x >= W - slack || r.min.y >= H - slack)
            continue;
        float px = layout.textPixels(n);
        Lines lines = wrap(t.text, px, r.size().x);
        // Half a line of overrun is tolerated: two lines at 20 pixels come to 44.8, which passes
        // in a rect 34.8 high or more.
        float tall = float(lines.count) * px * 1.12f;
        if (lines.brokenWord)
            out.push_back(n.object->path() + " breaks a word of \"" + t.text + "\"");
        else if (tall > r.size().y + px * 0.5f)
            out.push_back(n.object->path() + " cuts \"" + t.text + "\" (" + std::to_string(lines.count) + " lines)");
    }
    return out;
}

}  // namespace tp::app
