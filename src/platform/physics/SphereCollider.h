/*
 * Adds a radius to the shared collider fields and registers it after the base's own.
 */
#pragma once
#include "platform/Collider.h"

namespace tp {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<SphereCollider>& t) { t.base<Collider>().field("radius", &SphereCollider::radius); }
};

}  // namespace tp
