/*
 * Changes a body's motion by setting fields and raising velocityDirty or poseDirty for a later
 * sync, and finds the body that governs a component.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/GameObject.h"

namespace tp {

void Rigidbody::setKinematic(bool on) {
    // Repeating the current value leaves the velocities alone; only a real switch brings the body
    // to rest.
    if (isKinematic == on) return;
    isKinematic = on;
    velocity = Vec3(0.0f);
    angularVelocity = Vec3(0.0f);
    velocityDirty = true;
}

void Rigidbody::teleport(const Vec3& position, const Quat& rotation) {
    gameObject().transform().setPositionAndRotation(position, rotation);
    poseDirty = true;
}

Rigidbody* Rigidbody::of(const Component& c) {
    // The climb starts at the component's own object, so the nearest Rigidbody wins over one
    // further up.
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        if (auto* rb = o->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

std::optional<std::string> Rigidbody::validate() const {
    // The finite test is needed because NaN < 0 is false, so NaN would pass the range check alone.
    if (!std::isfinite(mass) || mass < 0) return "mass must be a number of 0 or more";
    if (!std::isfinite(drag) || drag < 0 || !std::isfinite(angularDrag) || angularDrag < 0)
        return "drag must be a number of 0 or more";
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(velocity[i]) || !std::isfinite(angularVelocity[i])) return "velocity must be numbers";
    return std::nullopt;
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .state("velocity", &Rigidbody::velocity)
        .state("angularVelocity", &Rigidbody::angularVelocity)
        .method("setKinematic", &Rigidbody::setKinematic);
}

}  // namespace tp
