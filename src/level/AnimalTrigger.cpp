/*
 * Hands the road over from the vehicle to a cutscene when an object tagged "Player" enters.
 */
#include "level/AnimalTrigger.h"

#include "platform/Object.h"
#include "platform/physics/Body.h"

namespace trailpark {

void AnimalTrigger::onTriggerEntered(tp::Collider& other) {
    tp::Object& entering = other.object();
    if (entering.tag != "Player") return;
    if (auto* body = entering.findComponent<tp::Body>()) body->setKinematic(true);
    if (auto* cutscene = AnimalTimeline.get()) cutscene->Play();
    // Hidden after one use, so driving on does not start the cutscene again.
    object().setShown(false);
}

void AnimalTrigger::describe(tp::TypeBuilder<AnimalTrigger>& t) {
    t.field("AnimalTimeline", &AnimalTrigger::AnimalTimeline);
}

}  // namespace trailpark
