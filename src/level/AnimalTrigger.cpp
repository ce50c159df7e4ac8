#include "level/AnimalTrigger.h"

#include "platform/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace trailpark {

void AnimalTrigger::OnTriggerEnter(tp::Collider& other) {
    tp::GameObject& entering = other.gameObject();
    if (entering.tag != "Player") return;
    if (auto* body = entering.GetComponent<tp::Rigidbody>()) body->setKinematic(true);
    if (auto* cutscene = AnimalTimeline.get()) cutscene->Play();
    gameObject().SetActive(false);
}

void AnimalTrigger::describe(tp::TypeBuilder<AnimalTrigger>& t) {
    t.field("AnimalTimeline", &AnimalTrigger::AnimalTimeline);
}

}  // namespace trailpark
