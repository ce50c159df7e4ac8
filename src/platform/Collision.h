#pragma once
#include <string>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace tp {

class Object;
class Collider;

// What a component learns about a first touch with another body.
struct Collision {
    Ref<Object> other;
    Collider* collider = nullptr;  // valid only during the call
    std::string tag;
    Vec3 point{0.0f};
    Vec3 relativeVelocity{0.0f};
};

}  // namespace tp
