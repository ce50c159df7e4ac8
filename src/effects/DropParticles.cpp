/*
 * A contact tagged "Box" shows the effect and starts its own hiding sequence, so with hits at 0
 * and 0.3 s the effect goes at 0.5 s, 0.2 s after the second hit.
 */
#include "effects/DropParticles.h"

#include "platform/Object.h"

namespace trailpark {

void DropParticles::onContact(const tp::Collision& hit) {
    if (hit.tag != "Box") return;
    if (auto* effect = dropParticles.get()) effect->setShown(true);
    startSequence(particleoff());
}

tp::Routine DropParticles::particleoff() {
    co_await tp::WaitScaled{kShowSeconds};
    if (auto* effect = dropParticles.get()) effect->setShown(false);
}

void DropParticles::describe(tp::TypeBuilder<DropParticles>& t) {
    t.field("dropParticles", &DropParticles::dropParticles).method("particleoff", &DropParticles::particleoff);
}

}  // namespace trailpark
