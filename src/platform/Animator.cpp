/*
 * Advances stateTime by frame time multiplied by speed: at speed 2, a frame of 0.02 s adds 0.04.
 */
#include "platform/Animator.h"

#include "platform/Runtime.h"

namespace tp {

void Animator::onFrame() { stateTime += runtime().time().deltaTime * speed; }

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("state", &Animator::state)
        .field("speed", &Animator::speed)
        .state("lastTrigger", &Animator::lastTrigger)
        .method("Play", &Animator::Play)
        .method("SetTrigger", &Animator::SetTrigger);
}

}  // namespace tp
