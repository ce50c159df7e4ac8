#pragma once
#include <unordered_map>

#include "input/UiLayout.h"

namespace tp::app {

// How far each text and labelled button may grow for the player's text size:
// by the size asked for where there is room, less where it would reach a
// neighbour, leave its panel or the window. Siblings grow alike, so a column
// of buttons stays even. Read off a layout built at the normal size.
class TextGrowth {
public:
    static std::unordered_map<const Object*, float> factors(const UiLayout& normal, float textScale);
};

}  // namespace tp::app
