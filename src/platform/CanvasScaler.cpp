/*
 * Blends the two axis ratios into one canvas scale.
 */
#include "platform/CanvasScaler.h"

#include <cmath>

namespace tp {

float CanvasScaler::scaleFor(int w, int h) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    float lw = std::log2(w / referenceResolution.x);
    float lh = std::log2(h / referenceResolution.y);
    // In logs, double width and half height cancel to 1, not 1.25.
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

}  // namespace tp
