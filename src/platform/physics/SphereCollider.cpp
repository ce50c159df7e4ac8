/*
 * Accepts a sphere only when its radius is finite and above zero and its centre is finite.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

namespace tp {

std::optional<std::string> SphereCollider::validate() const {
    if (!std::isfinite(radius) || radius <= 0) return "a sphere needs a positive radius";
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(center[i])) return "center must be numbers";
    return std::nullopt;
}

}  // namespace tp
