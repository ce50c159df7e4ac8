/*
 * Computes textures as byte arrays from seeded noise, so the same size and seed give the same
 * picture. lattice() gives a value per grid corner, valueNoise() blends four corners, and
 * fractal() adds five finer layers. detailNoise() stores that sum directly, while waterRipples()
 * bends it into bands first.
 */
#include "app/client/TextureSynth.h"

#include <algorithm>
#include <cmath>

#include "platform/Hash.h"
namespace tp::client {

namespace {

// Value noise on a lattice of `cells` per side that wraps, so it tiles.
float lattice(int x, int y, int cells, uint32_t seed) {
    // C++ % keeps the sign, hence the second step: with 4 cells, -1 becomes 3 and 4 becomes 0, so
    // opposite edges share corners.
    x = ((x % cells) + cells) % cells;
    y = ((y % cells) + cells) % cells;
    return float(hash::mix32(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ seed) & 0xffff) / 65535.0f;
}

// The slope is zero at 0 and 1, which avoids visible creases along cell borders.
float smooth(float t) { return t * t * (3 - 2 * t); }

float valueNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * float(cells), y = v * float(cells);
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = smooth(x - float(x0)), fy = smooth(y - float(y0));
    float a = lattice(x0, y0, cells, seed), b = lattice(x0 + 1, y0, cells, seed);
    float c = lattice(x0, y0 + 1, cells, seed), d = lattice(x0 + 1, y0 + 1, cells, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float fractal(float u, float v, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    // Layers of 4, 8, 16, 32 and 64 cells, each half as strong as the last. Whole cell counts keep
    // the sum tiling, and dividing by norm (0.96875) keeps it within 0 to 1.
    for (int octave = 0, cells = 4; octave < 5; ++octave, cells *= 2, amp *= 0.5f) {
        sum += amp * valueNoise(u, v, cells, seed + uint32_t(octave) * 101u);
        norm += amp;
    }
    return sum / norm;
}
}  // namespace

int TextureSynth::sizeFor(int fullSize, int textureLimit) {
    int shift = std::clamp(textureLimit, 0, 4);
    // Each step halves the size: 256 at limit 2 gives 64, and the result is never below 16.
    return std::max(16, fullSize >> shift);
}

std::vector<uint8_t> TextureSynth::detailNoise(int size, uint32_t seed) {
    std::vector<uint8_t> out(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float n = fractal(float(x) / size, float(y) / size, seed);
            out[size_t(y) * size + x] = uint8_t(std::clamp(n * 255.0f, 0.0f, 255.0f));
        }
    return out;
}

std::vector<uint8_t> TextureSynth::waterRipples(int size, uint32_t seed) {
    std::vector<uint8_t> out(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = float(x) / size, v = float(y) / size;
            float n = fractal(u, v, seed);
            // Bands of the noise read as ripples; thin bright crests.
            float band = 0.5f + 0.5f * std::sin(n * 40.0f);
            // The eighth power leaves only the peaks: a band of 0.5 drops to about 0.004. Crest 0
            // gives (150, 190, 215, 120), crest 1 opaque white.
            float crest = std::pow(band, 8.0f);
            size_t i = (size_t(y) * size + x) * 4;
            out[i + 0] = uint8_t(std::clamp(150 + 105 * crest, 0.0f, 255.0f));
            out[i + 1] = uint8_t(std::clamp(190 + 65 * crest, 0.0f, 255.0f));
            out[i + 2] = uint8_t(std::clamp(215 + 40 * crest, 0.0f, 255.0f));
            out[i + 3] = uint8_t(std::clamp(120 + 135 * crest, 0.0f, 255.0f));
        }
    return out;
}

}  // namespace tp::client
