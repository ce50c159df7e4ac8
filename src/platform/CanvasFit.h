#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Scales a canvas laid out at referenceSize to the screen, matching
// width (0) or height (1) or a blend. With keepInside (the default) the scale
// never exceeds the one at which the whole reference rect fits the screen, so
// a layout made for the reference shape stays on screen at any aspect.
class CanvasFit : public Component {
public:
    Vec2 referenceSize{1920, 1080};
    float widthHeightBlend = 0.5f;
    bool keepInside = true;
    float scaleFor(int screenWidth, int screenHeight) const;
    static void describe(TypeBuilder<CanvasFit>& t) {
        t.field("referenceSize", &CanvasFit::referenceSize)
            .field("widthHeightBlend", &CanvasFit::widthHeightBlend)
            .field("keepInside", &CanvasFit::keepInside);
    }
};

}  // namespace tp
