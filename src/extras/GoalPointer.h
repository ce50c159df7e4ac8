#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Camera.h"

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// While the player drives, points at the next goal when it is off screen: the
// first checkpoint not yet passed, then the parking point. A small arrow at
// the edge of the HUD on the goal's side, with the distance in metres.
class GoalPointer : public tp::Component {
public:
    tp::Ref<tp::Image> arrow;  // its object is shown only while it points
    tp::Ref<tp::Text> label;   // "120 m"
    float margin = 70;         // canvas units between the arrow and the screen's edge

    tp::Ref<tp::Object> goal;  // what it points at now
    std::string side;          // "left", "right", "up", "down"; empty while the goal is on screen
    int distance = 0;          // metres from the vehicle to the goal

    void onLateFrame() override;

    // Where a point falls on the screen of a camera at `eye` looking along its
    // rotation's forward: x and y from -1 to 1 across the view when in front.
    struct Projection {
        tp::Vec2 at{0.0f};
        bool inFront = false;
        bool onScreen() const { return inFront && at.x >= -1 && at.x <= 1 && at.y >= -1 && at.y <= 1; }
    };
    static Projection project(const tp::Vec3& point, const tp::Vec3& eye, const tp::Quat& look, float verticalFovDegrees,
                              float aspect);

    static void describe(tp::TypeBuilder<GoalPointer>& t);

private:
    tp::Object* findGoal();
    const tp::Camera* viewingCamera();
    void rescan();
    void hide();
    // The scene's checkpoints in route order, its parking point and cameras,
    // gathered again only when objects come or go.
    std::vector<tp::Ref<tp::Object>> checkpoints_;
    std::vector<tp::Ref<tp::Camera>> cameras_;
    tp::Ref<tp::Object> parking_;
    uint64_t scanned_ = ~uint64_t(0);
};

}  // namespace trailpark
