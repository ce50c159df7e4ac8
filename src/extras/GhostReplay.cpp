/*
 * Loads the level's saved run at the start and replays it as a translucent vehicle of simple
 * shapes. onFirstFrame checks and loads the track, build makes the hidden objects from its
 * measurements, and each fixed step while the clock runs poses them, fades them by their distance
 * to the player and then shows them. If a check fails, no ghost object is made and the later steps
 * do nothing.
 */
#include "extras/GhostReplay.h"

#include <glm/gtc/quaternion.hpp>

#include "extras/ExtrasKeys.h"
#include "extras/RunClock.h"
#include "level/Manager.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/Shape.h"
#include "platform/World.h"

namespace trailpark {

namespace {
tp::Quat aboutAxis(float degrees, tp::Vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }
}  // namespace

// A key that was never written reads as on, and so does any stored number but 0.
bool GhostReplay::enabled(tp::PreferencesStore& prefs) { return prefs.getInt(extras::kGhostsKey, 1) != 0; }

void GhostReplay::onFirstFrame() {
    auto* manager = Manager::Instance.get();
    auto& rt = runtime();
    if (!manager || rt.services().dataDir().empty() || !enabled(rt.services().prefs())) return;
    int level = manager->levelnumber;
    auto path = GhostTrack::file(rt.services().dataDir(), level);
    auto read = GhostTrack::load(path);
    if (!read.track) {
        // A load without track or error text passes silently; only one that gives a reason is
        // logged.
        if (!read.error.empty())
            tp::Log::warning("ghost " + path.string() + " refused (" + read.error + "); the level plays on without it");
        return;
    }
    // The track carries its own level number, so a file placed under another level's path is
    // turned away.
    if (read.track->level != level) {
        tp::Log::warning("ghost " + path.string() + " refused (it is a run of level " + std::to_string(read.track->level) +
                         "); the level plays on without it");
        return;
    }
    track_ = std::move(read.track);
    loaded = true;
    milliseconds = track_->milliseconds;
    build();
}

void GhostReplay::build() {
    auto& rt = runtime();
    const GhostTrack& t = *track_;
    // Mixes a quarter of the vehicle's colour into a pale base: a channel of 0 gives 0.75, and 1
    // gives 1.
    tp::Color look{0.75f + 0.25f * t.color.r, 0.75f + 0.25f * t.color.g, 0.75f + 0.25f * t.color.b, kAlpha};
    tp::Object& root = rt.world().createObject("Ghost");
    // Stays hidden until the first posed step, or it would stand at its starting place before the
    // run begins.
    root.setShown(false);
    auto& body = root.attach<tp::Shape>();
    body.kind = tp::ShapeKind::Box;
    body.size = t.chassisHalf * 2.0f;
    body.offset = {0, t.lift, 0};
    body.color = look;
    body.castShadows = false;
    tp::Object& cabin = rt.world().createObject("Cabin", &root);
    auto& top = cabin.attach<tp::Shape>();
    top.kind = tp::ShapeKind::Box;
    top.size = {t.chassisHalf.x * 1.7f, t.chassisHalf.y * 1.2f, t.chassisHalf.z * 0.9f};
    top.offset = {0, t.lift + t.chassisHalf.y * 1.6f, -t.chassisHalf.z * 0.15f};
    top.color = look;
    top.castShadows = false;
    for (size_t i = 0; i < 4; ++i) {
        tp::Object& wheel = rt.world().createObject("Wheel" + std::to_string(i), &root);
        // The tyre is an object of its own because pose overwrites the wheel's rotation. Its fixed
        // 90 degree turn lays the cylinder along the x axis, about which the wheel spins, and
        // survives each new pose.
        tp::Object& tyre = rt.world().createObject("Tyre", &wheel);
        tyre.transform().localRotation = aboutAxis(90, {0, 0, 1});
        auto& shape = tyre.attach<tp::Shape>();
        shape.kind = tp::ShapeKind::Cylinder;
        shape.size = {2 * t.wheelRadius, t.wheelWidth, 2 * t.wheelRadius};
        shape.color = {0.2f, 0.2f, 0.25f, kAlpha};
        shape.castShadows = false;
        wheels_[i] = wheel.ref();
    }
    ghost = root.ref();
}

void GhostReplay::pose(const GhostTrack::Pose& p) {
    auto* g = ghost.get();
    if (!g) return;
    g->transform().setPositionAndRotation(p.position, p.rotation);
    for (size_t i = 0; i < 4; ++i) {
        auto* w = wheels_[i].get();
        if (!w) continue;
        const tp::Vec2& at = track_->wheelAt[i];
        w->transform().localPosition = {at.x, p.wheelHeight[i], at.y};
        float steer = i == 0 ? p.steerDegrees.x : i == 1 ? p.steerDegrees.y : 0.0f;
        // The right factor acts first: the wheel spins about its axle, then the steering turns
        // that axle. Swapped, a steered wheel would wobble as it rolls.
        w->transform().localRotation = aboutAxis(steer, {0, 1, 0}) * aboutAxis(p.spinDegrees, {1, 0, 0});
    }
}

// Posed for the end of this step, so after the frame's physics the ghost and
// the vehicle stand at the same moment of their runs.
void GhostReplay::onFixedStep() {
    auto* clock = findComponent<RunClock>();
    auto* g = ghost.get();
    if (!track_ || !clock || !g) return;
    if (!clock->running) return;
    pose(track_->at(clock->steps + 1));
    // Comes after posing, as the distance is measured from the ghost's new position.
    fadeNearPlayer();
    if (!g->shownSelf()) g->setShown(true);
}

void GhostReplay::fadeNearPlayer() {
    auto* g = ghost.get();
    auto* m = Manager::Instance.get();
    tp::Object* player = m ? m->Player.get() : nullptr;
    float was = fade;
    fade = 1;
    if (player && track_) {
        // Whole once they stand a vehicle's length apart.
        float length = 2 * track_->chassisHalf.z;
        float d = glm::distance(g->transform().position(), player->transform().position());
        // The distance runs between the two origins. For a length of 4, a distance of 2 or less
        // gives 0, 4 gives 0.5, and 6 or more gives 1.
        fade = std::clamp((d - 0.5f * length) / length, 0.0f, 1.0f);
    }
    // The shapes are walked only when the fade has changed. Their alpha is set from kAlpha afresh,
    // not scaled from its last value, so repeated fades do not add up.
    if (fade == was) return;
    std::vector<tp::Shape*> shapes;
    g->collectInTree(shapes, true);
    for (tp::Shape* s : shapes) s->color.a = kAlpha * fade;
}

void GhostReplay::describe(tp::TypeBuilder<GhostReplay>& t) {
    t.state("loaded", &GhostReplay::loaded).state("fade", &GhostReplay::fade).state("milliseconds", &GhostReplay::milliseconds).state("ghost", &GhostReplay::ghost);
}

}  // namespace trailpark
