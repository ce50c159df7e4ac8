#include "platform/physics/VehicleCamera.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/terrain/PropScatter.h"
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

// The fraction along from..to of the first touch, if any.
std::optional<float> VehicleCamera::hitUpright(const Upright& u, const Vec3& from, const Vec3& to) {
    glm::vec2 o(from.x - u.base.x, from.z - u.base.z), d(to.x - from.x, to.z - from.z);
    float a = glm::dot(d, d), b = 2 * glm::dot(o, d), c = glm::dot(o, o) - u.radius * u.radius;
    if (a < 1e-8f) return std::nullopt;
    float disc = b * b - 4 * a * c;
    if (disc < 0) return std::nullopt;
    float t = (-b - std::sqrt(disc)) / (2 * a);
    if (t < 0 || t > 1) return std::nullopt;
    float y = from.y + (to.y - from.y) * t - u.base.y;
    if (y < 0 || y > u.top) return std::nullopt;
    return t;
}

namespace {

void addKey(std::vector<uint64_t>& key, const Vec3& v) {
    for (int i = 0; i < 3; ++i) key.push_back(std::bit_cast<uint32_t>(v[i]));
}

}  // namespace

const std::vector<VehicleCamera::Upright>& VehicleCamera::uprights() {
    if (uprightsVersion_ == runtime().world().structureVersion()) return uprights_;
    uprightsVersion_ = runtime().world().structureVersion();
    // Everything the cylinders are made of, from the local transforms: most
    // scene changes (a coin picked up) leave it as it was, and then so are they.
    std::vector<uint64_t>& key = keyScratch_;
    key.clear();
    auto scatters = runtime().world().findAll<PropScatter>();
    for (auto* scatter : scatters) {
        key.push_back(uint64_t(reinterpret_cast<uintptr_t>(scatter)));
        addKey(key, scatter->size);
        for (const Object* o = &scatter->object(); o; o = o->parent()) {
            const Transform& t = o->transform();
            key.push_back(uint64_t(reinterpret_cast<uintptr_t>(o)));
            addKey(key, t.localPosition);
            addKey(key, Vec3(t.localRotation.x, t.localRotation.y, t.localRotation.z));
            key.push_back(std::bit_cast<uint32_t>(t.localRotation.w));
            addKey(key, t.localScale);
        }
        for (const auto& prop : scatter->object().children()) {
            key.push_back(uint64_t(reinterpret_cast<uintptr_t>(prop.get())) ^ uint64_t(prop->shownInTree()));
            if (!prop->shownInTree()) continue;
            addKey(key, prop->transform().localPosition);
            key.push_back(std::bit_cast<uint32_t>(prop->transform().localScale.y));
        }
        key.push_back(~uint64_t(0));
    }
    if (key == uprightsKey_) return uprights_;
    std::swap(key, uprightsKey_);
    uprights_.clear();
    widest_ = 0;
    for (auto* scatter : scatters)
        for (const auto& prop : scatter->object().children())
            if (prop->shownInTree()) {
                float k = prop->transform().localScale.y;
                uprights_.push_back({prop->transform().position(),
                                     0.35f * std::max(scatter->size.x, scatter->size.z) * k, scatter->size.y * k});
                widest_ = std::max(widest_, uprights_.back().radius);
            }
    std::sort(uprights_.begin(), uprights_.end(), [](const Upright& a, const Upright& b) { return a.base.x < b.base.x; });
    return uprights_;
}

Vec3 VehicleCamera::clearView(const Vec3& focus, Vec3 p) {
    float f = 1;
    if (auto* physics = PhysicsSystem::find(runtime())) {
        BodyId own;
        if (auto* t = target.get())
            if (auto* body = t->findComponent<Body>()) own = physics->bodyOf(*body);
        if (auto hit = physics->world().raycast(focus, p, own)) f = std::min(f, hit->fraction);
    }
    const auto& all = uprights();
    float x0 = std::min(focus.x, p.x) - widest_, x1 = std::max(focus.x, p.x) + widest_;
    float z0 = std::min(focus.z, p.z) - widest_, z1 = std::max(focus.z, p.z) + widest_;
    auto from = std::lower_bound(all.begin(), all.end(), x0, [](const Upright& u, float x) { return u.base.x < x; });
    for (auto it = from; it != all.end() && it->base.x <= x1; ++it)
        if (it->base.z >= z0 && it->base.z <= z1)
            if (auto t = hitUpright(*it, focus, p)) f = std::min(f, *t);
    if (f >= 1) return p;
    Vec3 along = p - focus;
    float length = glm::length(along);
    // Just short of the obstacle, never into the vehicle itself.
    float keep = std::max(2.5f, f * length - 0.4f);
    return focus + along * (keep / std::max(length, 1e-3f));
}

void VehicleCamera::lookAtTarget(const Vec3& p, const Object& t) {
    Vec3 look = t.transform().position() + Vec3(0, 1, 0) - p;
    if (glm::length(look) > 1e-3f) transform().setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

void VehicleCamera::snap() {
    auto* t = target.get();
    if (!t) return;
    Vec3 p = aboveGround(restingPlace(t->transform(), distance, height));
    p = aboveGround(clearView(t->transform().position() + Vec3(0, 1, 0), p));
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
    p = aboveGround(clearView(t->transform().position() + Vec3(0, 1, 0), p));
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
