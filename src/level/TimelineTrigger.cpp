#include "level/TimelineTrigger.h"

#include "level/Manager.h"
#include "platform/GameObject.h"

namespace trailpark {

void TimelineTrigger::OnTriggerEnter(tp::Collider& other) {
    gameObject().SetActive(false);
    if (other.gameObject().tag != "Player" || !Manager::Instance) return;
    if (auto* cutscene = landslidingdirector.get()) cutscene->Play();
}

void TimelineTrigger::describe(tp::TypeBuilder<TimelineTrigger>& t) {
    t.field("landslidingdirector", &TimelineTrigger::landslidingdirector);
}

}  // namespace trailpark
