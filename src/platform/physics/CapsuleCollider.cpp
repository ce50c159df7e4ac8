/*
 * Reports the first reason a capsule's numbers are unusable, or nothing when they pass, and
 * registers its own fields on top of the base Collider's.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

namespace tp {

std::optional<std::string> CapsuleCollider::validate() const {
    // NaN makes radius <= 0 false and infinity exceeds 0, so isfinite must catch both.
    if (!std::isfinite(radius) || radius <= 0) return "a capsule needs a positive radius";
    if (!std::isfinite(height) || height < 0) return "a capsule needs a height of 0 or more";
    if (direction < 0 || direction > 2) return "direction must be 0 (x), 1 (y) or 2 (z)";
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(center[i])) return "center must be numbers";
    return std::nullopt;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

}  // namespace tp
