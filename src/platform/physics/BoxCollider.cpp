/*
 * Accepts a box only when its edge lengths are finite and above zero and its centre is finite.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace tp {

std::optional<std::string> BoxCollider::validate() const {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(size[i]) || size[i] <= 0) return "a box needs a positive size";
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(center[i])) return "center must be numbers";
    return std::nullopt;
}

}  // namespace tp
