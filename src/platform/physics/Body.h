#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

// A body the physics world moves. Kinematic freezes it where it is (no
// gravity, no forces) until it is made dynamic again, from rest. The physics
// system writes `velocity` back after every step; set it with setVelocity.
// Moving the object's transform (or teleport) moves the body at once.
class Body : public Component {
public:
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    float drag = 0;
    float angularDrag = 0.05f;

    Vec3 velocity{0.0f};
    Vec3 angularVelocity{0.0f};

    void setKinematic(bool on);
    void setVelocity(const Vec3& v) { velocity = v; velocityDirty = true; }
    void setAngularVelocity(const Vec3& v) { angularVelocity = v; velocityDirty = true; }
    // Moves the body and its object at once (a respawn, a scenario placing it).
    void teleport(const Vec3& position, const Quat& rotation);

    // The body a component belongs to: the nearest Body on its object
    // or above it; null for static colliders.
    static Body* of(const Component& c);

    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<Body>& t);

    // Set when game code changed the state; the physics system picks it up.
    bool velocityDirty = false;
    bool poseDirty = false;
};

}  // namespace tp
