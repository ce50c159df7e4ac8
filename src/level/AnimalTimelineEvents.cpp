/*
 * Switches the game between driving and a cutscene as its object is shown and hidden. onShown()
 * freezes the player, swaps the cameras and sounds and offers a skip button; onHidden() undoes
 * this, except that a set CompleteTimeline keeps the player frozen. Both work through the Manager
 * where there is one and end by firing their event.
 */
#include "level/AnimalTimelineEvents.h"

#include "level/Manager.h"
#include "level/TimeLineEvents.h"
#include "platform/Button.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Tween.h"
#include "progress/AudioManager.h"

namespace trailpark {

tp::Ref<AnimalTimelineEvents> AnimalTimelineEvents::instance;

namespace {
// Both directions use this one name, so the tweens started when the cutscene opens are the ones
// played backwards when it closes.
constexpr const char* kBarsTween = "Bars";
using Steps = TimeLineEvents;
}  // namespace

void AnimalTimelineEvents::onFirstFrame() {
    runtime().setTimeScale(1);
    instance = ref<AnimalTimelineEvents>();
}

void AnimalTimelineEvents::onShown() {
    auto& rt = runtime();
    if (auto* audio = AudioManager::Instance.get()) audio->PlayMusic("Cutscene");
    if (auto* m = Manager::Instance.get()) {
        if (auto* skipButton = m->timelineSkipBtn.get()) {
            skipButton->object().setShown(true);
            // The callback holds a reference and checks it on each press, since the button belongs
            // to the Manager and may outlive this object.
            skipButton->onClick.addCall([self = ref<AnimalTimelineEvents>()] {
                if (auto* events = self.get()) events->SkipTimeline();
            });
        }
        tp::show(m->controlCanvas, false);
        tp::Tween::RestartAll(rt, kBarsTween);
        m->freezePlayer(true);
        tp::show(m->rccaudio, false);
        m->AnimalVoiceOff();
    }
    tp::show(RCCcamera, false);
    tp::show(brainCamera, true);
    tp::show(cutsceneCameras, true);
    if (auto* m = Manager::Instance.get()) m->setVehicleOwnSound(false);
    // Fired last, so handlers find the cutscene state already set up.
    if (On_Timeline_Start.hasCallbacks()) On_Timeline_Start.fire();
}

void AnimalTimelineEvents::onHidden() {
    auto& rt = runtime();
    rt.setTimeScale(1);
    tp::show(brainCamera, false);
    tp::show(cutsceneCameras, false);
    Steps::playLevelMusic(rt);
    if (auto* m = Manager::Instance.get()) {
        if (auto* skipButton = m->timelineSkipBtn.get()) {
            skipButton->object().setShown(false);
            // Each showing adds a call, so without this a second cutscene would leave two on the
            // button.
            skipButton->onClick.clearAddedCalls();
        }
        tp::show(m->controlCanvas, true);
        tp::Tween::PlayBackwardsAll(rt, kBarsTween);
        // With CompleteTimeline set, the player stays frozen and the vehicle audio and animal
        // voice are not turned back on here.
        if (!CompleteTimeline) {
            // The vehicle drives on at once: no engine start, no delay.
            if (m->Player) {
                m->freezePlayer(false);
                tp::show(m->rccaudio, true);
            }
            m->AnimalVoiceOn();
        }
    }
    tp::show(RCCcamera, true);
    if (auto* m = Manager::Instance.get()) m->setVehicleOwnSound(true);
    if (On_Timeline_End.hasCallbacks()) On_Timeline_End.fire();
}

void AnimalTimelineEvents::SkipTimeline() { Steps::skip(director.get()); }

// Moves the player's vehicle to the given object's pose, and does nothing when the Manager, the
// vehicle or the object is missing.
void AnimalTimelineEvents::SetPlayerPosition(tp::Ref<tp::Object> pos) {
    auto* m = Manager::Instance.get();
    auto* pose = pos.get();
    auto* vehicle = m ? m->Player.get() : nullptr;
    if (pose && vehicle) Steps::placeAt(*vehicle, *pose);
}

// The quoted names are registered separately from the C++ members, so renaming a member leaves its
// registered name as it was.
void AnimalTimelineEvents::describe(tp::TypeBuilder<AnimalTimelineEvents>& t) {
    t.field("director", &AnimalTimelineEvents::director)
        .field("RCCcamera", &AnimalTimelineEvents::RCCcamera)
        .field("cutsceneCameras", &AnimalTimelineEvents::cutsceneCameras)
        .field("brainCamera", &AnimalTimelineEvents::brainCamera)
        .field("CompleteTimeline", &AnimalTimelineEvents::CompleteTimeline)
        .field("On_Timeline_Start", &AnimalTimelineEvents::On_Timeline_Start)
        .field("On_Timeline_End", &AnimalTimelineEvents::On_Timeline_End)
        .staticState("instance", &AnimalTimelineEvents::instance)
        .method("SkipTimeline", &AnimalTimelineEvents::SkipTimeline)
        .method("SetPlayerPosition", &AnimalTimelineEvents::SetPlayerPosition);
}

}  // namespace trailpark
