#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

class Terrain;

// The third-person camera behind the vehicle in play: it keeps `distance`
// behind and `height` above its target, smoothly, and never lower than
// `groundClearance` above the scene's terrain. It stands behind where the
// vehicle is turning to (`lead` seconds of its turn ahead), so it swings
// into a bend rather than after it. When something stands between it and
// the vehicle (a ball swept from the vehicle against solid bodies, a
// scattered tree or rock) it pulls in at once to the near side, never into
// the vehicle itself (it rises over the roof instead), and eases back out
// when the view is clear. A hard knock (VehicleFeedback's shake) shakes it.
class VehicleCamera : public Component {
public:
    Ref<Object> target;
    float distance = 9;
    float height = 2.4f;
    float smoothing = 6;  // per second
    float groundClearance = 1;
    float lead = 0.45f;  // seconds of the vehicle's turn the camera looks ahead
    static constexpr float kRadius = 0.35f;  // of the ball the camera keeps clear

    void onLateFrame() override;
    void snap();  // jump to the resting place at once (after a spawn or a respawn)
    // Whether the camera stands in a solid body (its own vehicle's too) or a
    // scattered prop: the view would show its inside.
    bool insideCollider();
    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<VehicleCamera>& t);

private:
    Vec3 aboveGround(Vec3 p);
    Vec3 clearView(const Vec3& focus, Vec3 p);
    // A scattered prop as the camera sees it: an upright cylinder about as
    // wide as its crown, from the ground to its top.
    struct Upright {
        Vec3 base;
        float radius, top;
    };
    static std::optional<float> hitUpright(const Upright& u, const Vec3& from, const Vec3& to);
    const std::vector<Upright>& uprights();
    void lookAtTarget(const Vec3& p, const Object& t);
    Vec3 heading(const Object& t, float dt);
    float clearLength(const Object& t) const;
    bool placed_ = false;
    float lastHeading_ = 0, turnRate_ = 0;
    Vec3 ahead_{0.0f};   // the look point's lead along the turn
    Vec3 shaken_{0.0f};  // this frame's shake, taken off before the next
    bool hasHeading_ = false;
    Ref<Terrain> terrain_;
    // Props stand still once scattered: gathered again only when the scene
    // changes, in order of x so a view looks only at those near it.
    std::vector<Upright> uprights_;
    float widest_ = 0;
    uint64_t uprightsVersion_ = ~uint64_t(0);
    std::vector<uint64_t> uprightsKey_, keyScratch_;
};

}  // namespace tp
