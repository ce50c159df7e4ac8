#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Base of every collider. The shapes and the physics behind them live in the
// physics module; game code only needs the object, the tag and the trigger flag.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0.0f};

    static void describe(TypeBuilder<Collider>& t) {
        t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
    }
};

}  // namespace tp
