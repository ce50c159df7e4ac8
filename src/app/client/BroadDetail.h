#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace tp::client {

// The detail noise's broad layer: its fifth mip level, read bilinearly at a
// world position, once per vertex of the ground and once per part. It
// changes over metres, and a software rasterizer would pay a texture read in
// the vertex shader for every vertex of every instance.
class BroadDetail {
public:
    BroadDetail() = default;
    // The full-size noise (size x size, tiling), as the detail texture holds it.
    BroadDetail(const std::vector<uint8_t>& noise, int size);
    // 0..1 at world (x, z); 0.5 before any noise was given.
    float at(float x, float z) const;

    static constexpr int kLevel = 4;             // the mip level read
    static constexpr float kRepeats = 0.031f;    // times the texture repeats per metre
    static constexpr glm::vec2 kOffset{0.37f, 0.61f};

private:
    std::vector<float> level_;
    int size_ = 0;
};

}  // namespace tp::client
