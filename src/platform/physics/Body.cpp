/*
 * Holds a body's motion state and flags the changes made here through `velocityDirty` and
 * `poseDirty`, which the physics system picks up.
 */
#include "platform/physics/Body.h"

#include <cmath>

#include "platform/Object.h"

namespace tp {

void Body::setKinematic(bool on) {
    // Asking for the state it already has must not stop a moving body. A real switch, in either
    // direction, zeroes both velocities and flags them.
    if (kinematic == on) return;
    kinematic = on;
    velocity = Vec3(0.0f);
    angularVelocity = Vec3(0.0f);
    velocityDirty = true;
}

void Body::teleport(const Vec3& position, const Quat& rotation) {
    object().transform().setPositionAndRotation(position, rotation);
    poseDirty = true;
}

Body* Body::of(const Component& c) {
    // The search starts at the component's own object, so a Body there wins over one on a parent.
    for (Object* o = &c.object(); o; o = o->parent())
        if (auto* rb = o->findComponent<Body>()) return rb;
    return nullptr;
}

std::optional<std::string> Body::validate() const {
    // NaN passes `mass < 0` unnoticed, so finiteness is tested first.
    if (!std::isfinite(mass) || mass < 0) return "mass must be a number of 0 or more";
    if (!std::isfinite(drag) || drag < 0 || !std::isfinite(angularDrag) || angularDrag < 0)
        return "drag must be a number of 0 or more";
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(velocity[i]) || !std::isfinite(angularVelocity[i])) return "velocity must be numbers";
    return std::nullopt;
}

void Body::describe(TypeBuilder<Body>& t) {
    t.field("mass", &Body::mass)
        .field("kinematic", &Body::kinematic)
        .field("gravity", &Body::gravity)
        .field("drag", &Body::drag)
        .field("angularDrag", &Body::angularDrag)
        .state("velocity", &Body::velocity)
        .state("angularVelocity", &Body::angularVelocity)
        .method("setKinematic", &Body::setKinematic);
}

}  // namespace tp
