#include "platform/physics/Autopilot.h"

#include "platform/GameObject.h"

namespace tp {

std::vector<Vec3> Autopilot::waypoints() const {
    std::vector<Vec3> out;
    if (auto* r = route.get())
        for (auto& c : r->children()) out.push_back(c->transform().position());
    if (auto* t = target.get()) out.push_back(t->transform().position());
    return out;
}

// The steering itself comes with the vehicle physics.
void Autopilot::FixedUpdate() {}

void Autopilot::describe(TypeBuilder<Autopilot>& t) {
    t.field("route", &Autopilot::route)
        .field("target", &Autopilot::target)
        .field("cruiseKmh", &Autopilot::cruiseKmh)
        .state("vehicle", &Autopilot::vehicle)
        .state("driving", &Autopilot::driving)
        .state("nextWaypoint", &Autopilot::nextWaypoint)
        .state("stuck", &Autopilot::stuck)
        .state("arrived", &Autopilot::arrived);
}

}  // namespace tp
