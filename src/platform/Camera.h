#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

// A point of view. The client renders through the highest-priority enabled
// camera on a shown object (vehicle camera, cutscene rig, garage camera).
class Camera : public Component {
public:
    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 1500;
    int priority = 0;
    Color background{0.55f, 0.75f, 0.95f, 1};

    static void describe(TypeBuilder<Camera>& t) {
        t.field("fieldOfView", &Camera::fieldOfView)
            .field("nearClip", &Camera::nearClip)
            .field("farClip", &Camera::farClip)
            .field("priority", &Camera::priority)
            .field("background", &Camera::background);
    }
};

}  // namespace tp
