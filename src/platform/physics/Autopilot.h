#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Drives the vehicle in play along the level's route: the children of
// `route`, in order, then into `target` (the parking area) and stops there.
// Put on the level's route object; it finds the vehicle through `vehicle`,
// which the level sets when it spawns one.
class Autopilot : public Component {
public:
    Ref<GameObject> route;
    Ref<GameObject> target;
    Ref<GameObject> vehicle;
    float cruiseKmh = 45;
    bool driving = false;

    int nextWaypoint = 0;
    bool stuck = false;
    bool arrived = false;

    std::vector<Vec3> waypoints() const;
    void FixedUpdate() override;
    static void describe(TypeBuilder<Autopilot>& t);

private:
    float stuckTime_ = 0;
    float bestProgress_ = 0;
};

}  // namespace tp
