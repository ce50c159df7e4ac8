#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace tp {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

// How an overlay item asks to be drawn: a font size of 0 leaves the size to
// the renderer; the colour tints the item and its text.
struct GuiStyle {
    float fontSize = 0;
    Color color{1, 1, 1, 1};
};

// The immediate-mode overlay: components draw in onOverlay; the client renders
// the items after the frame and feeds clicks back for the next pass.
class ImmediateGui {
public:
    struct Item {
        enum class Kind { Label, Button } kind;
        Rect rect;
        std::string text;
        GuiStyle style;
    };

    bool Button(const Rect& r, const std::string& text, const GuiStyle& style = {});
    void Label(const Rect& r, const std::string& text);

    void beginPass() { items_.clear(); }
    void endPass() { clicks_.clear(); }
    const std::vector<Item>& items() const { return items_; }
    // A press on the overlay button with this label, seen by the next pass.
    void press(const std::string& text) { clicks_.push_back(text); }

private:
    std::vector<Item> items_;
    std::vector<std::string> clicks_;
};

}  // namespace tp
