/*
 * Drains its own image by frame time and disables itself near empty.
 */
#include "level/Fueltank.h"

#include "level/Manager.h"
#include "platform/Object.h"
#include "platform/Image.h"
#include "platform/Runtime.h"

namespace trailpark {

void Fueltank::onFrame() {
    auto* gauge = findComponent<tp::Image>();
    if (!gauge) return;
    gauge->fillAmount -= kDrainPerSecond * runtime().time().deltaTime;
    // From full, 0.05 is reached after 0.95 / 0.005 = 190 s.
    if (!onetime && gauge->fillAmount <= 0.05f && Manager::Instance) {
        setEnabled(false);
        onetime = true;
    }
}

void Fueltank::describe(tp::TypeBuilder<Fueltank>& t) {
    t.state("onetime", &Fueltank::onetime).field("timer", &Fueltank::timer);
}

}  // namespace trailpark
