#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Puts its object on the course's road when created: `distance` metres along
// it (negative: from the end), `lateral` metres to the right, `height` above
// the ground, facing along the road (plus `yaw` degrees). Level data then says
// where things are on the route instead of pasting coordinates.
class RoadPlacement : public Component {
public:
    float distance = 0;
    float lateral = 0;
    float height = 0;
    float yaw = 0;
    bool faceAlongRoad = true;

    void onCreate() override { place(); }
    void place();
    static void describe(TypeBuilder<RoadPlacement>& t);
};

}  // namespace tp
