/*
 * Places a chase camera behind and above its target late in the frame. onLateFrame predicts the
 * heading, smooths towards the resting place, lifts the point above the terrain, pulls it in front
 * of obstacles with clearView, then adds shake and aims. Obstacles are the physics bodies and a
 * cached list of upright cylinders built from PropScatter children. The heading, turn rate,
 * look-ahead and shake carry over between frames, and snap() clears the turn history and places
 * the camera without smoothing, as the first frame with a target does.
 */
#include "platform/physics/VehicleCamera.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleFeedback.h"
#include "platform/terrain/PropScatter.h"
#include "platform/terrain/Terrain.h"

namespace tp {

namespace {
// A target pointing straight up or down has no level direction, so +z stands in; normalizing a
// zero vector would give NaN.
Vec3 flatForward(const Transform& t) {
    Vec3 fwd = t.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) fwd = Vec3(0, 0, 1);
    return glm::normalize(fwd);
}
Vec3 restingPlace(const Transform& t, const Vec3& fwd, float distance, float height) {
    return t.position() - fwd * distance + Vec3(0, height, 0);
}
// Brings an angle into -pi..pi, so a heading going from 179 to -179 degrees counts as a turn of 2,
// not -358.
float wrapAngle(float a) {
    while (a > glm::pi<float>()) a -= glm::two_pi<float>();
    while (a < -glm::pi<float>()) a += glm::two_pi<float>();
    return a;
}
}  // namespace

// The way the vehicle will face `lead` seconds on, turning as it turns now.
Vec3 VehicleCamera::heading(const Object& t, float dt) {
    Vec3 fwd = flatForward(t.transform());
    // Measured from +z towards +x, which is why the result below puts the sine in x and the cosine
    // in z.
    float h = std::atan2(fwd.x, fwd.z);
    // The first call, and snap() with dt 0, have no rate to measure.
    if (hasHeading_ && dt > 0) {
        float rate = wrapAngle(h - lastHeading_) / dt;
        // A respawn turns the vehicle at once: that is no turn to follow.
        if (std::abs(rate) > 6.0f) rate = 0;
        // Exponential smoothing, so the response hardly depends on the frame rate; at 1/60 s about
        // 8% of the difference is taken.
        turnRate_ += (rate - turnRate_) * (1 - std::exp(-5.0f * dt));
    }
    lastHeading_ = h;
    hasHeading_ = true;
    // Limited to 0.6 radians, about 34 degrees; a turn rate of 1 rad/s with a lead of 0.3 s looks
    // 0.3 radians ahead.
    float ahead = std::clamp(turnRate_ * lead, -0.6f, 0.6f);
    return {std::sin(h + ahead), 0, std::cos(h + ahead)};
}

// How near the camera may come to the vehicle's middle: past its end.
float VehicleCamera::clearLength(const Object& t) const {
    float half = 2.0f;
    // The half diagonal covers the chassis from any side: half extents of 1, 0.5 and 2.2 give
    // 2.47, so the camera keeps 3.47 away.
    if (auto* vc = t.findComponent<VehicleController>()) half = glm::length(vc->effectiveTuning().chassisHalfExtents);
    return std::max(2.5f, half + 1.0f);
}

Vec3 VehicleCamera::aboveGround(Vec3 p) {
    if (!terrain_) {
        if (auto* t = Terrain::find(runtime())) terrain_ = t->ref<Terrain>();
    }
    // Raises the point and never lowers it; terrain that is hidden or disabled does not count.
    if (auto* t = terrain_.get(); t && t->isShownAndEnabled()) p.y = std::max(p.y, t->heightAt(p.x, p.z) + groundClearance);
    return p;
}

// The fraction along from..to of the first touch, if any.
std::optional<float> VehicleCamera::hitUpright(const Upright& u, const Vec3& from, const Vec3& to) {
    // Intersects the segment with the cylinder's circle seen from above, then checks the height at
    // that point. From 5 m out, heading 10 m through the centre of a radius 1 circle, t is (100 -
    // 20) / 200 = 0.4.
    glm::vec2 o(from.x - u.base.x, from.z - u.base.z), d(to.x - from.x, to.z - from.z);
    float a = glm::dot(d, d), b = 2 * glm::dot(o, d), c = glm::dot(o, o) - u.radius * u.radius;
    // A vertical segment has no length seen from above and would divide by zero.
    if (a < 1e-8f) return std::nullopt;
    float disc = b * b - 4 * a * c;
    if (disc < 0) return std::nullopt;
    // The smaller root is where the segment enters. It is negative when the start is already
    // inside, and that counts as no hit.
    float t = (-b - std::sqrt(disc)) / (2 * a);
    if (t < 0 || t > 1) return std::nullopt;
    float y = from.y + (to.y - from.y) * t - u.base.y;
    if (y < 0 || y > u.top) return std::nullopt;
    return t;
}

namespace {

void addKey(std::vector<uint64_t>& key, const Vec3& v) {
    // Compared as bits rather than floats, so that a NaN equals itself and does not force a
    // rebuild.
    for (int i = 0; i < 3; ++i) key.push_back(std::bit_cast<uint32_t>(v[i]));
}

}  // namespace

const std::vector<VehicleCamera::Upright>& VehicleCamera::uprights() {
    // First of two checks: an unchanged structure version skips even building the key.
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
        // Ancestors are included because a prop's world position depends on each of them.
        for (const Object* o = &scatter->object(); o; o = o->parent()) {
            const Transform& t = o->transform();
            key.push_back(uint64_t(reinterpret_cast<uintptr_t>(o)));
            addKey(key, t.localPosition);
            addKey(key, Vec3(t.localRotation.x, t.localRotation.y, t.localRotation.z));
            key.push_back(std::bit_cast<uint32_t>(t.localRotation.w));
            addKey(key, t.localScale);
        }
        for (const auto& prop : scatter->object().children()) {
            // An object's address is even, so the lowest bit is free to carry whether the prop is
            // shown.
            key.push_back(uint64_t(reinterpret_cast<uintptr_t>(prop.get())) ^ uint64_t(prop->shownInTree()));
            if (!prop->shownInTree()) continue;
            addKey(key, prop->transform().localPosition);
            key.push_back(std::bit_cast<uint32_t>(prop->transform().localScale.y));
        }
        // Marks where one scatter's props end.
        key.push_back(~uint64_t(0));
    }
    if (key == uprightsKey_) return uprights_;
    // Swapping keeps both buffers' memory for the next comparison.
    std::swap(key, uprightsKey_);
    uprights_.clear();
    widest_ = 0;
    for (auto* scatter : scatters)
        for (const auto& prop : scatter->object().children())
            if (prop->shownInTree()) {
                // Only the y scale is used, for width as well: size 4, 6, 3 at scale 1.5 gives a
                // radius of 2.1 and a height of 9.
                float k = prop->transform().localScale.y;
                uprights_.push_back({prop->transform().position(),
                                     0.35f * std::max(scatter->size.x, scatter->size.z) * k, scatter->size.y * k});
                widest_ = std::max(widest_, uprights_.back().radius);
            }
    // clearView's binary search needs this order by x.
    std::sort(uprights_.begin(), uprights_.end(), [](const Upright& a, const Upright& b) { return a.base.x < b.base.x; });
    return uprights_;
}

// Returns p when the way from focus is open, else a nearer point on the same line, else one over
// the roof. The shortest fraction among bodies and uprights decides.
Vec3 VehicleCamera::clearView(const Vec3& focus, Vec3 p) {
    float f = 1;
    if (auto* physics = PhysicsSystem::find(runtime())) {
        BodyId own;
        if (auto* t = target.get())
            if (auto* body = t->findComponent<Body>()) own = physics->bodyOf(*body);
        // The target's own body is ignored, since the sweep starts at the vehicle itself.
        if (auto hit = physics->world().sphereCast(focus, p, kRadius, own)) f = std::min(f, hit->fraction);
    }
    const auto& all = uprights();
    // Widened by the largest radius, because an upright based outside the box can still reach into
    // it.
    float x0 = std::min(focus.x, p.x) - widest_, x1 = std::max(focus.x, p.x) + widest_;
    float z0 = std::min(focus.z, p.z) - widest_, z1 = std::max(focus.z, p.z) + widest_;
    auto from = std::lower_bound(all.begin(), all.end(), x0, [](const Upright& u, float x) { return u.base.x < x; });
    for (auto it = from; it != all.end() && it->base.x <= x1; ++it)
        if (it->base.z >= z0 && it->base.z <= z1)
            if (auto t = hitUpright(*it, focus, p)) f = std::min(f, *t);
    if (f >= 1) return p;
    Vec3 along = p - focus;
    float length = glm::length(along);
    // Stops 0.2 short of the obstacle. With 8 m and a hit at 0.5 that keeps 3.8; at 0.4 it keeps
    // 3.0, which is too near if least is 3.5.
    float keep = f * length - 0.2f;
    float least = target ? clearLength(*target) : 2.5f;
    if (keep >= least) return focus + along * (keep / std::max(length, 1e-3f));
    // Too near to stay behind: over the roof, looking down past it, as far
    // up as is clear.
    Vec3 back = glm::normalize(Vec3(along.x, 0, along.z) + Vec3(1e-4f, 0, 0));
    // For least 3.5 this is 1.75 m back and 3.15 m up. The tiny x added above keeps a vertical
    // view from normalizing zero.
    Vec3 over = focus + back * (least * 0.5f) + Vec3(0, least * 0.9f, 0);
    if (auto* physics = PhysicsSystem::find(runtime())) {
        BodyId own;
        if (auto* t = target.get())
            if (auto* body = t->findComponent<Body>()) own = physics->bodyOf(*body);
        if (auto hit = physics->world().sphereCast(focus, over, kRadius, own)) {
            Vec3 up = over - focus;
            float l = glm::length(up);
            // Something overhead, such as a tunnel roof, stops the rise 0.2 short; the max keeps
            // the camera from ending below the focus.
            return focus + up * (std::max(0.0f, hit->fraction * l - 0.2f) / std::max(l, 1e-3f));
        }
    }
    return over;
}

void VehicleCamera::lookAtTarget(const Vec3& p, const Object& t) {
    Vec3 look = t.transform().position() + Vec3(0, 1, 0) + ahead_ - p;
    // Skipped when the camera sits on the point it looks at, as there is no direction then. The
    // left-handed form turns +z towards the target.
    if (glm::length(look) > 1e-3f) transform().setRotation(glm::quatLookAtLH(glm::normalize(look), Vec3(0, 1, 0)));
}

void VehicleCamera::snap() {
    auto* t = target.get();
    if (!t) return;
    // Must be cleared before heading() is called, or the jump would be read as a turn.
    hasHeading_ = false;
    turnRate_ = 0;
    ahead_ = Vec3(0);
    Vec3 p = aboveGround(restingPlace(t->transform(), heading(*t, 0), distance, height));
    // The ground check is repeated because clearView may have moved the point over higher ground.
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
    // The share of the remaining way covered this frame: smoothing 5 at 1/60 s gives about 0.08,
    // and 0 leaves the camera's smoothed position where it is.
    float k = 1 - std::exp(-smoothing * dt);
    // Called once a frame, because it stores the heading that the next rate is measured from.
    Vec3 fwd = heading(*t, dt);
    Vec3 want = restingPlace(t->transform(), fwd, distance, height);
    // Clamped after smoothing, so the way there never dips into a hill either.
    Vec3 p = aboveGround(glm::mix(transform().position() - shaken_, want, k));
    p = aboveGround(clearView(t->transform().position() + Vec3(0, 1, 0), p));
    // Looks a little way along the turn too.
    ahead_ += (fwd - flatForward(t->transform())) * 3.0f * k - ahead_ * k;
    // The last shake was subtracted before smoothing above, so it does not build up in the
    // camera's path.
    shaken_ = Vec3(0);
    if (auto* fb = t->findComponent<VehicleFeedback>(); fb && fb->shake > 0) {
        float s = runtime().time().time;
        // Different frequencies per axis keep the motion from running along one line; at shake 1
        // each axis moves up to 0.22.
        shaken_ = Vec3(std::sin(s * 47.0f), std::sin(s * 53.0f + 1.3f), std::sin(s * 41.0f + 2.1f)) * (0.22f * fb->shake);
    }
    transform().setPosition(p + shaken_);
    // Aims from the unshaken point, so shake shifts the camera without turning it.
    lookAtTarget(p, *t);
}

bool VehicleCamera::insideCollider() {
    Vec3 p = transform().position();
    // No body is ignored here, so being inside the target vehicle counts too.
    if (auto* physics = PhysicsSystem::find(runtime()); physics && physics->world().touchesSolid(p, 0.1f)) return true;
    for (const Upright& u : uprights())
        if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(u.base.x, u.base.z)) < u.radius && p.y >= u.base.y && p.y <= u.base.y + u.top)
            return true;
    return false;
}

std::optional<std::string> VehicleCamera::validate() const {
    for (float v : {distance, height, smoothing, groundClearance, lead})
        if (!std::isfinite(v)) return "distance, height, smoothing, groundClearance and lead must be numbers";
    // A negative value would make the smoothing share negative and push the camera away from its
    // resting place.
    if (smoothing < 0) return "smoothing must be 0 or more";
    return std::nullopt;
}

// Lists the settings; the state carried between frames is left out.
void VehicleCamera::describe(TypeBuilder<VehicleCamera>& t) {
    t.field("target", &VehicleCamera::target)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("smoothing", &VehicleCamera::smoothing)
        .field("groundClearance", &VehicleCamera::groundClearance)
        .field("lead", &VehicleCamera::lead);
}

}  // namespace tp
