/*
 * Adds full edge lengths to a Collider; `Autopilot::targetArea` scales and halves them for its
 * area.
 */
#pragma once
#include "platform/Collider.h"

namespace tp {

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};
    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<BoxCollider>& t) { t.base<Collider>().field("size", &BoxCollider::size); }
};

}  // namespace tp
