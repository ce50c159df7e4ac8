#pragma once
#include "platform/Collider.h"

namespace tp {

// A capsule `height` long overall (caps included), along its object's x, y
// or z axis (`direction` 0, 1 or 2).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace tp
