/*
 * Advances a cutscene clock by scaled frame time and turns it into object visibility, a camera
 * pose and fired events. Play rewinds the clock and poses everything at once. Each onFrame then
 * moves the clock, fires due signals, and either stops at the duration or applies the tracks.
 */
#include "platform/CutscenePlayer.h"

#include <algorithm>

#include "platform/Object.h"
#include "platform/Runtime.h"

namespace tp {

void CutscenePlayer::Play() {
    time = 0;
    playing = true;
    for (auto& s : signals) s.fired = false;
    applyTracks();
}

void CutscenePlayer::Stop() {
    bool was = playing;
    playing = false;
    for (auto& t : activationTracks)
        if (auto* o = t.target.get()) o->setShown(false);
    // Repeated calls hide the targets again but raise stopped only if it was playing.
    if (was) stopped.fire();
}

void CutscenePlayer::onShown() {
    if (playWhenShown && !playing) Play();
}

void CutscenePlayer::onFrame() {
    if (!playing) return;
    time += runtime().time().deltaTime * speed;
    for (auto& s : signals)
        if (!s.fired && time >= s.time) {
            s.fired = true;
            s.onSignal.fire();
            // The handler may have called Stop; going on could show the objects it just hid.
            if (!playing) return;
        }
    // Checked after the signals, so one set exactly at the duration still fires.
    if (time >= duration) {
        time = duration;
        Stop();
        return;
    }
    applyTracks();
}

void CutscenePlayer::applyTracks() {
    for (auto& t : activationTracks) {
        auto* o = t.target.get();
        if (!o) continue;
        float end = t.end > 0 ? t.end : duration;
        // The end is exclusive: with start 2 and end 5, the target shows at 2 and hides at 5.
        bool on = time >= t.start && time < end;
        if (o->shownSelf() != on) o->setShown(on);
    }
    auto* rig = cameraRig.get();
    if (!rig || cameraKeys.empty()) return;
    const CameraKey* a = &cameraKeys.front();
    const CameraKey* b = a;
    // Keys must be in ascending time, since the last one passed wins. With keys at 0, 2 and 6,
    // time 3 picks 2 and 6 and eases from 0.25. Before the first key, a and b are the same and its
    // pose holds.
    for (size_t i = 0; i + 1 < cameraKeys.size(); ++i)
        if (time >= cameraKeys[i].time) {
            a = &cameraKeys[i];
            b = &cameraKeys[i + 1];
        }
    float span = b->time - a->time;
    float u = easeInOut(span > 0 ? std::clamp((time - a->time) / span, 0.0f, 1.0f) : 1.0f);
    Vec3 p = glm::mix(a->position, b->position, u);
    Vec3 look = glm::mix(a->lookAt, b->lookAt, u);
    rig->transform().setPosition(p);
    Vec3 dir = look - p;
    // A look point on top of the camera has no direction to normalize, so the old rotation stays.
    if (glm::length(dir) > 1e-4f) rig->transform().setRotation(glm::quatLookAtLH(glm::normalize(dir), Vec3(0, 1, 0)));
}

void CutscenePlayer::describe(TypeBuilder<CutscenePlayer>& t) {
    t.field("duration", &CutscenePlayer::duration)
        .field("playWhenShown", &CutscenePlayer::playWhenShown)
        .field("speed", &CutscenePlayer::speed)
        .field("activationTracks", &CutscenePlayer::activationTracks)
        .field("cameraRig", &CutscenePlayer::cameraRig)
        .field("cameraKeys", &CutscenePlayer::cameraKeys)
        .field("signals", &CutscenePlayer::signals)
        .field("stopped", &CutscenePlayer::stopped)
        .state("time", &CutscenePlayer::time)
        .state("playing", &CutscenePlayer::playing)
        .method("Play", &CutscenePlayer::Play)
        .method("Stop", &CutscenePlayer::Stop);
}

}  // namespace tp
