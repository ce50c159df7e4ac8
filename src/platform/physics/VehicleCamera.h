#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

// The third-person camera behind the vehicle in play: it keeps `distance`
// behind and `height` above its target, smoothly.
class VehicleCamera : public Component {
public:
    Ref<GameObject> target;
    float distance = 9;
    float height = 2.4f;
    float smoothing = 6;  // per second

    void LateUpdate() override;
    void snap();  // jump to the resting place at once (after a spawn or a respawn)
    static void describe(TypeBuilder<VehicleCamera>& t);

private:
    bool placed_ = false;
};

}  // namespace tp
