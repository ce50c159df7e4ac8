#pragma once
#include <cstdint>
#include <vector>

namespace tp::client {

// The renderer's textures, made at start-up instead of loaded: a tiling
// detail noise for surfaces and a ripple pattern for water. The size follows
// the quality's texture limit (0 full, 1 half, 2 quarter, ...).
class TextureSynth {
public:
    static int sizeFor(int fullSize, int textureLimit);
    // One byte per texel, tiling in both directions.
    static std::vector<uint8_t> detailNoise(int size, uint32_t seed = 11);
    // RGBA, tiling: light ripples over a darker body.
    static std::vector<uint8_t> waterRipples(int size, uint32_t seed = 5);
};

}  // namespace tp::client
