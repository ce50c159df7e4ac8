#include "effects/DropParticles.h"

#include "platform/GameObject.h"

namespace trailpark {

void DropParticles::OnCollisionEnter(const tp::Collision& hit) {
    if (hit.tag != "Box") return;
    if (auto* effect = dropParticles.get()) effect->SetActive(true);
    StartCoroutine(particleoff());
}

tp::Routine DropParticles::particleoff() {
    co_await tp::WaitForSeconds{kShowSeconds};
    if (auto* effect = dropParticles.get()) effect->SetActive(false);
}

void DropParticles::describe(tp::TypeBuilder<DropParticles>& t) {
    t.field("dropParticles", &DropParticles::dropParticles).method("particleoff", &DropParticles::particleoff);
}

}  // namespace trailpark
