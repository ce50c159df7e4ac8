/*
 * Animates an object's position, scale, rotation or image alpha between from and to. The play
 * methods only set state; onFrame moves elapsed by the scaled frame time in either direction, and
 * apply writes the eased value to the object.
 */
#include "platform/Tween.h"

#include "platform/Object.h"
#include "platform/Image.h"
#include "platform/Runtime.h"
#include "platform/World.h"

namespace tp {

// Applies at once, so the object shows its starting value without waiting for the next onFrame.
void Tween::Restart() {
    elapsed = 0;
    backwards = false;
    playing = true;
    apply();
}

// Leaves elapsed as it is, so a tween stopped halfway runs back from there.
void Tween::PlayBackwards() {
    backwards = true;
    playing = true;
}

void Tween::RestartAll(Runtime& rt, const std::string& id) {
    for (auto* t : rt.world().findAll<Tween>(true))
        if (t->id == id) t->Restart();
}

void Tween::PlayBackwardsAll(Runtime& rt, const std::string& id) {
    for (auto* t : rt.world().findAll<Tween>(true))
        if (t->id == id) t->PlayBackwards();
}

void Tween::onFirstFrame() {
    if (autoPlay) Restart();
}

void Tween::onFrame() {
    if (!playing) return;
    float dt = runtime().time().deltaTime;
    elapsed += backwards ? -dt : dt;
    // Clamping makes the last apply land exactly on an end: with duration 0.5, a step from 0.48 to
    // 0.58 is cut to 0.5.
    if (elapsed >= duration) {
        elapsed = duration;
        playing = false;
    } else if (elapsed <= 0) {
        elapsed = 0;
        playing = false;
    }
    apply();
}

void Tween::apply() {
    float e = easeInOut(progress());
    Vec3 v = from + (to - from) * e;
    auto& tr = object().transform();
    switch (kind) {
        case TweenKind::Move: tr.localPosition = v; break;
        case TweenKind::Scale: tr.localScale = v; break;
        case TweenKind::Rotate: tr.localRotation = eulerDegrees(v.x, v.y, v.z); break;
        // Alpha comes from x alone; without an Image nothing changes.
        case TweenKind::Fade:
            if (auto* img = findComponent<Image>()) img->color.a = v.x;
            break;
    }
}

void Tween::describe(TypeBuilder<Tween>& t) {
    t.field("id", &Tween::id)
        .field("kind", &Tween::kind)
        .field("from", &Tween::from)
        .field("to", &Tween::to)
        .field("duration", &Tween::duration)
        .field("autoPlay", &Tween::autoPlay)
        .state("elapsed", &Tween::elapsed)
        .state("playing", &Tween::playing)
        .state("backwards", &Tween::backwards)
        .method("Restart", &Tween::Restart)
        .method("PlayBackwards", &Tween::PlayBackwards);
}

}  // namespace tp
