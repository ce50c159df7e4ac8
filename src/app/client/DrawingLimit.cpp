/*
 * Takes the tightest size limit the GL driver reports, then shrinks wanted frame sizes to fit both
 * that side and the pixel budget.
 */
#include "app/client/DrawingLimit.h"

#include <algorithm>
#include <cmath>

#include "app/client/GlApi.h"

namespace tp::client {

DrawingLimit DrawingLimit::ofDriver() {
    DrawingLimit limit;
    GLint viewport[2] = {0, 0}, texture = 0, renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    // Zero or negative answers are skipped, so they cannot collapse the limit.
    for (GLint side : {viewport[0], viewport[1], texture, renderbuffer})
        if (side > 0) limit.maxSide = std::min(limit.maxSide, int(side));
    return limit;
}

glm::ivec2 DrawingLimit::fit(int width, int height) const {
    double w = std::max(1, width), h = std::max(1, height);
    double scale = std::min({1.0, double(maxSide) / w, double(maxSide) / h});
    // This replaces the side scale only when smaller, so both limits hold: 7680 x 4320 becomes
    // 4459 x 2508.
    if (w * h * scale * scale > double(maxPixels)) scale = std::sqrt(double(maxPixels) / (w * h));
    if (scale >= 1.0) return {int(w), int(h)};
    auto side = [&](double v) { return std::clamp(int(std::floor(v * scale)), 1, maxSide); };
    return {side(w), side(h)};
}

}  // namespace tp::client
