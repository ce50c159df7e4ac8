#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/AutopilotBrain.h"

namespace tp {

class VehicleController;

// Drives the vehicle in play along the level's route into `target` (the
// parking area), stops inside it and holds the brake there. The route is the
// children of `route`, in order; with no route and a Terrain with a road, it
// is the road's centreline from the point nearest the vehicle to the point
// nearest the target. It drives `vehicle` (the level sets it when it spawns
// one), or else the first live VehicleController, by setting its inputs in
// onFixedStep while `driving` is on. `stuck`: no progress for 10 s.
class Autopilot : public Component {
public:
    Ref<Object> route;
    Ref<Object> target;
    Ref<Object> vehicle;
    float cruiseKmh = 45;
    float roadSpacing = 5;  // metres between the waypoints taken from a road
    bool driving = false;

    int nextWaypoint = 0;
    bool stuck = false;
    bool arrived = false;

    // The way to the target from where the vehicle is now, the target last.
    std::vector<Vec3> waypoints() const;
    void onFixedStep() override;
    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<Autopilot>& t);

private:
    Object* vehicleToDrive();
    void plan(Object& car, const VehicleController& vc);
    std::vector<Vec3> routePoints() const;
    std::vector<Vec3> roadTo(Vec3 from, Vec3 to) const;
    AutopilotBrain::TargetArea targetArea() const;

    AutopilotBrain brain_;
    Ref<Object> plannedFor_;
    Vec3 lastPosition_{0.0f};
    bool planned_ = false;
};

}  // namespace tp
