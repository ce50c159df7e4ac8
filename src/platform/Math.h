#pragma once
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

}  // namespace tp
