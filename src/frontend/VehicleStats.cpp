/*
 * Fills the bars each time the panel is shown: a tuning index is chosen, turned into a preset, and
 * the preset's three ratings become the fill amounts.
 */
#include "frontend/VehicleStats.h"

#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleTuning.h"

namespace trailpark {

VehicleStats::Stats VehicleStats::statsFor(int t) {
    const tp::VehicleTuning tuning = tp::VehicleTuning::preset(t);
    return {tuning.statSpeed(), tuning.statAcceleration(), tuning.statHandling()};
}

int VehicleStats::shownTuning() const {
    // An empty vehicle, or a model with no controller in its tree, falls through to the panel's
    // own tuning.
    if (auto* model = vehicle.get())
        if (auto* controller = model->findInTree<tp::VehicleController>(true)) return controller->tuning;
    return tuning;
}

void VehicleStats::onShown() {
    Stats s = statsFor(shownTuning());
    // The bars are optional: an unassigned one is skipped and the others still fill.
    if (auto* i = speedBar.get()) i->fillAmount = s.speed;
    if (auto* i = accelerationBar.get()) i->fillAmount = s.acceleration;
    if (auto* i = handlingBar.get()) i->fillAmount = s.handling;
}

void VehicleStats::describe(tp::TypeBuilder<VehicleStats>& t) {
    t.field("tuning", &VehicleStats::tuning)
        .field("vehicle", &VehicleStats::vehicle)
        .field("speedBar", &VehicleStats::speedBar)
        .field("accelerationBar", &VehicleStats::accelerationBar)
        .field("handlingBar", &VehicleStats::handlingBar);
}

}  // namespace trailpark
