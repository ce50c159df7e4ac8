/*
 * Steers the level's start by the objective panel. Up to level 5 the first frame spawns the
 * vehicle and shows its camera, and the controls are hidden with the panel up; above it, closing
 * the panel restores sound and controls.
 */
#include "level/ObjectiveEnableDisable.h"

#include "level/Manager.h"
#include "platform/Object.h"

namespace trailpark {

namespace {
constexpr int kLastIntroLevel = 5;
}

void ObjectiveEnableDisable::onFirstFrame() {
    auto* m = Manager::Instance.get();
    if (!m || m->levelnumber > kLastIntroLevel) return;
    m->ActivePlayer();
    if (auto* cam = m->rcccam.get()) cam->object().setShown(true);
}

void ObjectiveEnableDisable::onShown() {
    auto* m = Manager::Instance.get();
    if (!m || m->levelnumber > kLastIntroLevel) return;
    if (auto* controls = m->controlCanvas.get()) controls->setShown(false);
}

void ObjectiveEnableDisable::onHidden() {
    // Comes before the level check, so an intro plays at any level number and even without a
    // Manager.
    if (auto* intro = Timeline.get()) intro->Play();
    auto* m = Manager::Instance.get();
    if (!m || m->levelnumber <= kLastIntroLevel) return;
    if (auto* sound = m->EngineStartSound.get()) sound->play();
    m->CarSound();
    m->AnimalVoiceOn();
    if (auto* controls = m->controlCanvas.get()) controls->setShown(true);
}

void ObjectiveEnableDisable::describe(tp::TypeBuilder<ObjectiveEnableDisable>& t) {
    t.field("Timeline", &ObjectiveEnableDisable::Timeline);
}

}  // namespace trailpark
