#include "platform/physics/SphereCollider.h"

#include <cmath>

namespace tp {

std::optional<std::string> SphereCollider::validate() const {
    if (!std::isfinite(radius) || radius <= 0) return "a sphere needs a positive radius";
    return std::nullopt;
}

}  // namespace tp
