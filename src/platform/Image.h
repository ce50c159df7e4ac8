/*
 * Holds a picture widget's settings as plain data and registers them for scene loading, with
 * Widget named as the base.
 */
#pragma once
#include "platform/Widget.h"

namespace tp {

class Image : public Widget {
public:
    Color color{1, 1, 1, 1};
    // Starts at 1; nothing here limits its range.
    float fillAmount = 1;
    std::string sprite;  // a named picture the client draws
    bool rounded = true;

    static void describe(TypeBuilder<Image>& t) {
        t.base<Widget>()
            .field("color", &Image::color)
            .field("fillAmount", &Image::fillAmount)
            .field("sprite", &Image::sprite)
            .field("rounded", &Image::rounded);
    }
};

}  // namespace tp
