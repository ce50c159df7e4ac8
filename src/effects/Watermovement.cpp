#include "effects/Watermovement.h"

#include "platform/Runtime.h"

namespace trailpark {

void Watermovement::onFrame() {
    // From the total time rather than summed frames, so pauses freeze it and
    // no rounding builds up.
    float t = float(runtime().time().time);
    textureOffset = {t * scrollX, t * scrollY};
}

void Watermovement::describe(tp::TypeBuilder<Watermovement>& t) {
    t.field("scrollX", &Watermovement::scrollX)
        .field("scrollY", &Watermovement::scrollY)
        .state("textureOffset", &Watermovement::textureOffset);
}

}  // namespace trailpark
