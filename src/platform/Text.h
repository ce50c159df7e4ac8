/*
 * Adds a string and its look to a widget, and registers them by name after the base fields;
 * alignment is free text, not checked here.
 */
#pragma once
#include "platform/Widget.h"

namespace tp {

class Text : public Widget {
public:
    std::string text;
    float fontSize = 36;
    Color color{1, 1, 1, 1};
    std::string alignment = "center";

    static void describe(TypeBuilder<Text>& t) {
        t.base<Widget>()
            .field("text", &Text::text)
            .field("fontSize", &Text::fontSize)
            .field("color", &Text::color)
            .field("alignment", &Text::alignment);
    }
};

}  // namespace tp
