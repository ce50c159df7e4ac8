#include "platform/CanvasFit.h"

#include <cmath>

namespace tp {

float CanvasFit::scaleFor(int w, int h) const {
    if (referenceSize.x <= 0 || referenceSize.y <= 0 || w <= 0 || h <= 0) return 1;
    float lw = std::log2(w / referenceSize.x);
    float lh = std::log2(h / referenceSize.y);
    return std::exp2(lw + (lh - lw) * widthHeightBlend);
}

}  // namespace tp
