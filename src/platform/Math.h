#pragma once
#include <algorithm>
#include <limits>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tp {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Smoothstep on 0..1: tweens and camera keys start and stop without a jolt.
inline float easeInOut(float t) { return t * t * (3 - 2 * t); }

inline Quat eulerDegrees(float x, float y, float z) { return Quat(glm::radians(Vec3(x, y, z))); }

// Money and counters: a sum beyond the int range stops at its end instead
// of wrapping round (an edited store or settings file can hold any int).
inline int saturatingInt(long long v) {
    return v < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
           : v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                  : int(v);
}
inline int saturatingAdd(int a, long long b) {
    // |b| beyond 2^62 cannot arise from int sums; clamp it first so a + b cannot overflow.
    constexpr long long kWide = 1LL << 62;
    return saturatingInt(a + std::clamp(b, -kWide, kWide));
}

}  // namespace tp
