#include "level/ObjectiveEnableDisable.h"

#include "level/Manager.h"
#include "platform/GameObject.h"

namespace trailpark {

namespace {
constexpr int kLastIntroLevel = 5;
}

void ObjectiveEnableDisable::Start() {
    auto* m = Manager::Instance.get();
    if (!m || m->levelnumber > kLastIntroLevel) return;
    m->ActivePlayer();
    if (auto* cam = m->rcccam.get()) cam->gameObject().SetActive(true);
}

void ObjectiveEnableDisable::OnEnable() {
    auto* m = Manager::Instance.get();
    if (!m || m->levelnumber > kLastIntroLevel) return;
    if (auto* controls = m->controlCanvas.get()) controls->SetActive(false);
}

void ObjectiveEnableDisable::OnDisable() {
    if (auto* intro = Timeline.get()) intro->Play();
    auto* m = Manager::Instance.get();
    if (!m || m->levelnumber <= kLastIntroLevel) return;
    if (auto* sound = m->EngineStartSound.get()) sound->Play();
    m->CarSound();
    m->AnimalVoiceOn();
    if (auto* controls = m->controlCanvas.get()) controls->SetActive(true);
}

void ObjectiveEnableDisable::describe(tp::TypeBuilder<ObjectiveEnableDisable>& t) {
    t.field("Timeline", &ObjectiveEnableDisable::Timeline);
}

}  // namespace trailpark
