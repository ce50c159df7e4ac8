/*
 * Switches a level between its cinematic and driving states as the cutscene's object is shown and
 * hidden. onShown and onHidden work as a pair: what the first hides, freezes or silences, the
 * second gives back, except where the flags for completion, skippable and mid-level cutscenes hold
 * something back. Most of the state is reached through Manager::Instance, but the vehicle camera,
 * the brain camera and the two events are handled without it too. The static helpers cover music,
 * skipping and placement.
 */
#include "level/TimeLineEvents.h"

#include <string>

#include "game/Ports.h"
#include "level/Manager.h"
#include "platform/Button.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "platform/physics/Body.h"
#include "progress/AudioManager.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

tp::Ref<TimeLineEvents> TimeLineEvents::instance;

namespace {

// onShown restarts the tweens under this name and onHidden plays the same ones backwards, so both
// must use one name.
constexpr const char* kBarsTween = "Bars";

}  // namespace

void TimeLineEvents::placeAt(tp::Object& object, const tp::Object& pose) {
    placeAt(object, pose.transform().position(), pose.transform().rotation());
}

void TimeLineEvents::placeAt(tp::Object& object, tp::Vec3 at, tp::Quat facing) {
    // The velocity is cleared before the teleport, so a moving vehicle does not carry its old
    // speed into the new pose. Without a body, setting the transform is enough.
    if (auto* body = object.findComponent<tp::Body>()) {
        body->setVelocity(tp::Vec3(0.0f));
        body->teleport(at, facing);
    } else {
        object.transform().setPositionAndRotation(at, facing);
    }
}

// ---- shared steps ------------------------------------------------------------

void TimeLineEvents::playLevelMusic(tp::Runtime& rt) {
    auto* audio = AudioManager::Instance.get();
    if (!audio) return;
    audio->PlayMusic(Manager::levelMusic(rt.services().prefs().getInt(keys::Selectlevel)));
}

void TimeLineEvents::skip(tp::CutscenePlayer* d) {
    // With a duration of 12 the time becomes 11.9. The cutscene is not stopped here, so a skip
    // ends along the same path as a normal run and onHidden does the clean-up.
    if (d) d->time = d->duration - 0.1f;
}

// ---- lifecycle -------------------------------------------------------------------

void TimeLineEvents::onFirstFrame() {
    runtime().setTimeScale(1);
    instance = ref<TimeLineEvents>();
}

void TimeLineEvents::onShown() {
    auto& rt = runtime();
    if (auto* audio = AudioManager::Instance.get()) audio->PlayMusic("Cutscene");
    if (auto* m = Manager::Instance.get()) {
        if (After5LevelTimeline)
            if (auto* skipButton = m->timelineSkipBtn.get()) {
                skipButton->object().setShown(true);
                // The button belongs to the Manager and outlives one cutscene, so the call is
                // added at each showing and cleared in onHidden; otherwise calls would pile up. It
                // holds a ref, not a bare this, and a click does nothing once the receiver is
                // gone.
                skipButton->onClick.addCall([self = ref<TimeLineEvents>()] {
                    if (auto* events = self.get()) events->SkipTimeline();
                });
            }
        show(cutsceneCameras, true);
        show(m->controlCanvas, false);
        tp::Tween::RestartAll(rt, kBarsTween);
        m->freezePlayer(true);
        show(m->rccaudio, false);
        m->AnimalVoiceOff();
    }
    if (auto* m = Manager::Instance.get()) m->setVehicleOwnSound(false);
    show(RCCcamera, false);
    show(brainCamera, true);
    // Fired last, so the callbacks find the cinematic state already set up.
    if (On_Timeline_Start.hasCallbacks()) On_Timeline_Start.fire();
}

void TimeLineEvents::onHidden() {
    auto& rt = runtime();
    rt.setTimeScale(1);
    // Intros only. The number logged is the stored Selectlevel less 3, so 9 is logged as level 6.
    if (!CompleteTimeline && !MidTimeline)
        analytics().logEvent("md_1_start_level_" + std::to_string(rt.services().prefs().getInt(keys::Selectlevel) - 3));
    playLevelMusic(rt);
    if (auto* m = Manager::Instance.get()) {
        if (After5LevelTimeline)
            if (auto* skipButton = m->timelineSkipBtn.get()) {
                skipButton->object().setShown(false);
                skipButton->onClick.clearAddedCalls();
            }
        show(cutsceneCameras, false);
        show(m->controlCanvas, true);
        tp::Tween::PlayBackwardsAll(rt, kBarsTween);
        // After a completion cutscene the driving view is not reset and the vehicle stays frozen,
        // as the level is over.
        if (!CompleteTimeline) {
            if (auto* cam = m->rcccam.get()) {
                cam->distance = Manager::kCameraDistance;
                cam->height = Manager::kCameraHeight;
            }
            // A skippable intro leaves the engine and the animals to the objective panel.
            if (!After5LevelTimeline || MidTimeline) {
                // Above level 5, ObjectiveEnableDisable::onHidden makes these same three calls
                // when the panel closes, so a skippable intro making them too would start the
                // sounds early.
                if (auto* sound = m->EngineStartSound.get()) sound->play();
                m->CarSound();
                m->AnimalVoiceOn();
            }
            m->freezePlayer(false);
        }
    }
    // Outside the completion check: the vehicle's own sound comes back after every kind of
    // cutscene.
    if (auto* m = Manager::Instance.get()) m->setVehicleOwnSound(true);
    show(RCCcamera, true);
    show(brainCamera, false);
    if (On_Timeline_End.hasCallbacks()) On_Timeline_End.fire();
}

// ---- operations --------------------------------------------------------------------

void TimeLineEvents::SkipTimeline() { skip(director.get()); }

// The ad offer is dismissed and the cutscene plays on from where it is: the
// platform's Play starts a cutscene over, so a running or paused one resumes.
void TimeLineEvents::Nothanks() {
    stopSequences();
    if (auto* m = Manager::Instance.get()) {
        m->countdowntime = 5;
        show(m->GameAdPanel, false);
    }
    auto* d = director.get();
    // Nothing to do if it is already running. Otherwise one halted at 4 of 10 goes on from 4,
    // while one at 0 or at its end is started with Play.
    if (!d || d->playing) return;
    if (d->time > 0 && d->time < d->duration)
        d->playing = true;
    else
        d->Play();
}

void TimeLineEvents::SetFuelPosition() {
    auto* pose = fuelPos.get();
    auto* m = Manager::Instance.get();
    if (!pose || !m) return;
    // Moves the vehicle in play, which may be a trial vehicle, and not the first registered one in
    // Player::Instance.
    if (auto* vehicle = m->Player.get()) placeAt(*vehicle, *pose);
}

void TimeLineEvents::Civilian() {
    auto* m = Manager::Instance.get();
    auto* vehicle = m ? m->Player.get() : nullptr;
    if (!vehicle) return;
    // Selectlevel runs 3 ahead of the level number used in the analytics event, so 9 and 13 are
    // levels 6 and 10. A vehicle without the named child is left as it is.
    int selectlevel = runtime().services().prefs().getInt(keys::Selectlevel);
    if (selectlevel == 9)
        if (auto* civ = vehicle->find("CIV")) civ->setShown(true);
    if (selectlevel == 13)
        if (auto* civ = vehicle->find("CIV2")) civ->setShown(true);
}

void TimeLineEvents::describe(tp::TypeBuilder<TimeLineEvents>& t) {
    t.field("director", &TimeLineEvents::director)
        .field("RCCcamera", &TimeLineEvents::RCCcamera)
        .field("cutsceneCameras", &TimeLineEvents::cutsceneCameras)
        .field("brainCamera", &TimeLineEvents::brainCamera)
        .field("fuelPos", &TimeLineEvents::fuelPos)
        .field("CompleteTimeline", &TimeLineEvents::CompleteTimeline)
        .field("After5LevelTimeline", &TimeLineEvents::After5LevelTimeline)
        .field("MidTimeline", &TimeLineEvents::MidTimeline)
        .field("On_Timeline_Start", &TimeLineEvents::On_Timeline_Start)
        .field("On_Timeline_End", &TimeLineEvents::On_Timeline_End)
        .staticState("instance", &TimeLineEvents::instance)
        .method("SkipTimeline", &TimeLineEvents::SkipTimeline)
        .method("Nothanks", &TimeLineEvents::Nothanks)
        .method("SetFuelPosition", &TimeLineEvents::SetFuelPosition)
        .method("Civilian", &TimeLineEvents::Civilian);
}

}  // namespace trailpark
