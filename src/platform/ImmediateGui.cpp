/*
 * Records overlay items and matches waiting clicks by text.
 */
#include "platform/ImmediateGui.h"

#include <algorithm>

namespace tp {

bool ImmediateGui::Button(const Rect& r, const std::string& text, const GuiStyle& style) {
    items_.push_back({Item::Kind::Button, r, text, style});
    auto it = std::find(clicks_.begin(), clicks_.end(), text);
    if (it == clicks_.end()) return false;
    // Uses up one click, so two buttons sharing a text need two presses.
    clicks_.erase(it);
    return true;
}

void ImmediateGui::Label(const Rect& r, const std::string& text) { items_.push_back({Item::Kind::Label, r, text, {}}); }

}  // namespace tp
