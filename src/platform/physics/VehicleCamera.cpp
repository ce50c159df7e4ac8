#include "platform/physics/VehicleCamera.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace tp {

namespace {
Vec3 restingPlace(const Transform& t, float distance, float height) {
    Vec3 fwd = t.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) fwd = Vec3(0, 0, 1);
    fwd = glm::normalize(fwd);
    return t.position() - fwd * distance + Vec3(0, height, 0);
}
}  // namespace

void VehicleCamera::snap() {
    auto* t = target.get();
    if (!t) return;
    Vec3 p = restingPlace(t->transform(), distance, height);
    transform().setPosition(p);
    Vec3 look = t->transform().position() + Vec3(0, 1, 0) - p;
    if (glm::length(look) > 1e-3f) transform().setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
    placed_ = true;
}

void VehicleCamera::LateUpdate() {
    auto* t = target.get();
    if (!t) return;
    if (!placed_) {
        snap();
        return;
    }
    float dt = runtime().time().deltaTime;
    float k = 1 - std::exp(-smoothing * dt);
    Vec3 want = restingPlace(t->transform(), distance, height);
    Vec3 p = glm::mix(transform().position(), want, k);
    transform().setPosition(p);
    Vec3 look = t->transform().position() + Vec3(0, 1, 0) - p;
    if (glm::length(look) > 1e-3f) transform().setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

void VehicleCamera::describe(TypeBuilder<VehicleCamera>& t) {
    t.field("target", &VehicleCamera::target)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("smoothing", &VehicleCamera::smoothing);
}

}  // namespace tp
