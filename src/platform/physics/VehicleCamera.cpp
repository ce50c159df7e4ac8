#include "platform/physics/VehicleCamera.h"

#include <cmath>

#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/terrain/Terrain.h"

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

Vec3 VehicleCamera::aboveGround(Vec3 p) {
    if (!terrain_) {
        if (auto* t = Terrain::find(runtime())) terrain_ = t->ref<Terrain>();
    }
    if (auto* t = terrain_.get(); t && t->isShownAndEnabled()) p.y = std::max(p.y, t->heightAt(p.x, p.z) + groundClearance);
    return p;
}

void VehicleCamera::lookAtTarget(const Vec3& p, const Object& t) {
    Vec3 look = t.transform().position() + Vec3(0, 1, 0) - p;
    if (glm::length(look) > 1e-3f) transform().setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

void VehicleCamera::snap() {
    auto* t = target.get();
    if (!t) return;
    Vec3 p = aboveGround(restingPlace(t->transform(), distance, height));
    transform().setPosition(p);
    lookAtTarget(p, *t);
    placed_ = true;
}

void VehicleCamera::onLateFrame() {
    auto* t = target.get();
    if (!t) return;
    if (!placed_) {
        snap();
        return;
    }
    float dt = runtime().time().deltaTime;
    float k = 1 - std::exp(-smoothing * dt);
    Vec3 want = restingPlace(t->transform(), distance, height);
    // Clamped after smoothing, so the way there never dips into a hill either.
    Vec3 p = aboveGround(glm::mix(transform().position(), want, k));
    transform().setPosition(p);
    lookAtTarget(p, *t);
}

std::optional<std::string> VehicleCamera::validate() const {
    for (float v : {distance, height, smoothing, groundClearance})
        if (!std::isfinite(v)) return "distance, height, smoothing and groundClearance must be numbers";
    if (smoothing < 0) return "smoothing must be 0 or more";
    return std::nullopt;
}

void VehicleCamera::describe(TypeBuilder<VehicleCamera>& t) {
    t.field("target", &VehicleCamera::target)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("smoothing", &VehicleCamera::smoothing)
        .field("groundClearance", &VehicleCamera::groundClearance);
}

}  // namespace tp
