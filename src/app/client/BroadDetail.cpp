/*
 * Shrinks the noise once, in the constructor, to a small grid of 0..1 values, and answers each
 * later lookup from that grid with wrapping bilinear interpolation. at changes nothing and is
 * cheap enough to call per vertex.
 */
#include "app/client/BroadDetail.h"

#include <cmath>

namespace tp::client {

BroadDetail::BroadDetail(const std::vector<uint8_t>& noise, int size) {
    // Halve it as the driver builds mip levels: each texel the mean of four.
    std::vector<float> level(noise.begin(), noise.end());
    int n = size;
    // Four halvings take a noise 256 wide to 16; a small one stops at a single texel.
    for (int l = 0; l < kLevel && n > 1; ++l) {
        int h = n / 2;
        std::vector<float> next(size_t(h) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < h; ++x) {
                auto texel = [&](int dx, int dy) { return level[size_t(2 * y + dy) * size_t(n) + size_t(2 * x + dx)]; };
                // Rounded to whole steps at each level, as 8-bit texels hold them: 10, 11, 11, 11
                // average 10.75 and become 11.
                next[size_t(y) * size_t(h) + size_t(x)] = std::round((texel(0, 0) + texel(1, 0) + texel(0, 1) + texel(1, 1)) / 4);
            }
        level.swap(next);
        n = h;
    }
    for (float& v : level) v /= 255.0f;
    level_ = std::move(level);
    size_ = n;
}

float BroadDetail::at(float x, float z) const {
    // Converting a non-finite float to int below would be undefined.
    if (size_ == 0 || !std::isfinite(x) || !std::isfinite(z)) return 0.5f;
    // Texel centres sit at half-texel offsets; the noise repeats.
    glm::vec2 t = (glm::vec2(x, z) * kRepeats + kOffset) * float(size_) - 0.5f;
    glm::vec2 base = glm::floor(t), f = t - base;
    auto texel = [&](int dx, int dy) {
        // The remainder keeps the sign of the dividend, so with 16 texels -1 stays -1 and is
        // lifted to 15.
        int i = (int(base.x) + dx) % size_, j = (int(base.y) + dy) % size_;
        if (i < 0) i += size_;
        if (j < 0) j += size_;
        return level_[size_t(j) * size_t(size_) + size_t(i)];
    };
    float bottom = texel(0, 0) + (texel(1, 0) - texel(0, 0)) * f.x;
    float top = texel(0, 1) + (texel(1, 1) - texel(0, 1)) * f.x;
    return bottom + (top - bottom) * f.y;
}

}  // namespace tp::client
