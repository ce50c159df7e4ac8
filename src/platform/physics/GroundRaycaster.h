#pragma once
// Only the physics sources and the physics benchmark include this.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace tp {

// Bullet's wheel rays, but never against the vehicle itself, triggers or the
// trigger-only bodies, so a wheel inside a trigger volume still finds the ground.
struct GroundRaycaster : btVehicleRaycaster {
    const std::vector<btCollisionObject*>* targets;  // the world's solid bodies in its order, kept current by it
    const btCollisionObject* self;
    int group, mask;  // the world's filter for a ray that solid bodies stop

    GroundRaycaster(const std::vector<btCollisionObject*>* t, const btCollisionObject* s, int g, int m)
        : targets(t), self(s), group(g), mask(m) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
};

}  // namespace tp
