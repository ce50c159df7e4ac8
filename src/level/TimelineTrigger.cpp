/*
 * Hides its own object on any entry, then plays the cutscene if the entering object is tagged
 * Player and a Manager exists.
 */
#include "level/TimelineTrigger.h"

#include "level/Manager.h"
#include "platform/Object.h"

namespace trailpark {

void TimelineTrigger::onTriggerEntered(tp::Collider& other) {
    object().setShown(false);
    if (other.object().tag != "Player" || !Manager::Instance) return;
    if (auto* cutscene = landslidingdirector.get()) cutscene->Play();
}

void TimelineTrigger::describe(tp::TypeBuilder<TimelineTrigger>& t) {
    t.field("landslidingdirector", &TimelineTrigger::landslidingdirector);
}

}  // namespace trailpark
