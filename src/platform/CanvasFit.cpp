/*
 * Turns a screen size into one canvas scale by blending both axis ratios.
 */
#include "platform/CanvasFit.h"

#include <algorithm>
#include <cmath>

namespace tp {

float CanvasFit::scaleFor(int w, int h) const {
    if (referenceSize.x <= 0 || referenceSize.y <= 0 || w <= 0 || h <= 0) return 1;
    float lw = std::log2(w / referenceSize.x);
    float lh = std::log2(h / referenceSize.y);
    float blended = std::exp2(lw + (lh - lw) * widthHeightBlend);
    if (!keepInside) return blended;
    // 960x1080 blends to 0.71, but the width fits only at 0.5.
    return std::min(blended, std::min(w / referenceSize.x, h / referenceSize.y));
}

}  // namespace tp
