#pragma once
#include <string>
#include <vector>

#include "input/UiLayout.h"

namespace tp::app {

// Whether each shown label's text fits its rect as the window draws it: the
// words wrapped at the width, the lines at 1.12 times the size. Widths come
// from the UI font's own advances (DejaVu Sans Bold), so a headless run
// sees a translation that runs out of its box or breaks inside a word.
class TextFit {
public:
    // Pixels across `text` at `px` pixels high.
    static float width(const std::string& text, float px);
    // How many lines the text takes in `width` pixels, and whether a word had
    // to be broken to get there.
    struct Lines {
        int count = 0;
        bool brokenWord = false;
    };
    static Lines wrap(const std::string& text, float px, float width);
    // One line a label that does not fit.
    static std::vector<std::string> faults(const UiLayout& layout);
};

}  // namespace tp::app
