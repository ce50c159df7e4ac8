/*
 * Writes a growing percentage to a label on each physics step, starting over whenever it is shown.
 */
#include "frontend/LoadingCounter.h"

#include <cmath>
#include <string>

#include "platform/Runtime.h"
#include "platform/Services.h"

namespace trailpark {

void LoadingCounter::onShown() { loadingvalue = 0; }

void LoadingCounter::onFixedStep() {
    // Written before the increase, so the first step after showing reads 0; a value of 41.9 shows
    // as 41.
    if (auto* label = loadingcounter.get()) label->text = runtime().services().words().percent(int(std::trunc(loadingvalue)));
    loadingvalue += incrementvalue * tp::TimeState::fixedDeltaTime;
}

void LoadingCounter::describe(tp::TypeBuilder<LoadingCounter>& t) {
    t.state("loadingvalue", &LoadingCounter::loadingvalue)
        .field("incrementvalue", &LoadingCounter::incrementvalue)
        .field("loadingcounter", &LoadingCounter::loadingcounter);
}

}  // namespace trailpark
