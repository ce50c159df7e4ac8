#include "frontend/VehicleStats.h"

#include <algorithm>
#include <array>

#include "platform/physics/VehicleController.h"

namespace trailpark {

namespace {
// Until the physics module publishes per-tuning figures: a rising line from
// the starter jeep to the top truck, handling falling off as weight grows.
constexpr std::array<VehicleStats::Stats, 10> kTable{{
    {0.35f, 0.40f, 0.80f},
    {0.42f, 0.45f, 0.78f},
    {0.48f, 0.50f, 0.74f},
    {0.55f, 0.58f, 0.70f},
    {0.60f, 0.62f, 0.72f},
    {0.66f, 0.68f, 0.66f},
    {0.72f, 0.70f, 0.64f},
    {0.78f, 0.76f, 0.60f},
    {0.86f, 0.82f, 0.62f},
    {0.95f, 0.90f, 0.58f},
}};
}  // namespace

VehicleStats::Stats VehicleStats::statsFor(int t) { return kTable[size_t(std::clamp(t, 0, int(kTable.size()) - 1))]; }

int VehicleStats::shownTuning() const {
    if (auto* model = vehicle.get())
        if (auto* controller = model->GetComponentInChildren<tp::VehicleController>(true)) return controller->tuning;
    return tuning;
}

void VehicleStats::OnEnable() {
    Stats s = statsFor(shownTuning());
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
