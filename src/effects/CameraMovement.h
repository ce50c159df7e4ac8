#pragma once
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The garage's orbit camera: it keeps `distanceToTarget` behind the target
// along its own view and, while `touch` is set, a horizontal drag turns it
// about the vertical axis (a drag across the whole screen turns 150 degrees).
class CameraMovement : public tp::Component {
public:
    tp::Ref<tp::Camera> cam;
    tp::Ref<tp::Object> target;  // the point orbited
    float distanceToTarget = 12;
    float maxfov = 45;  // kept for the scene data; not read
    float minfov = 60;
    bool touch = false;
    tp::Vec3 previousPosition{0.0f};  // last frame's pointer, viewport units

    static constexpr float kDegreesPerScreenWidth = 150;

    void onFrame() override;
    void TouchPad(bool touchpadstatus) { touch = touchpadstatus; }

    static void describe(tp::TypeBuilder<CameraMovement>& t);

private:
    tp::Vec3 pointerInViewport() const;
    void placeBehindTarget(tp::Transform& camera, const tp::Object& pivot) const;
    bool pointerWasDown_ = false;
};

}  // namespace trailpark
