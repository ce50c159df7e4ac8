#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

class Terrain;

// The third-person camera behind the vehicle in play: it keeps `distance`
// behind and `height` above its target, smoothly, and never lower than
// `groundClearance` above the scene's terrain. When something stands between
// it and the vehicle (a solid body, a scattered tree or rock) it pulls in at
// once to the near side, and eases back out when the view is clear.
class VehicleCamera : public Component {
public:
    Ref<Object> target;
    float distance = 9;
    float height = 2.4f;
    float smoothing = 6;  // per second
    float groundClearance = 1;

    void onLateFrame() override;
    void snap();  // jump to the resting place at once (after a spawn or a respawn)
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
    bool placed_ = false;
    Ref<Terrain> terrain_;
    // Props stand still once scattered: gathered again only when the scene
    // changes, in order of x so a view looks only at those near it.
    std::vector<Upright> uprights_;
    float widest_ = 0;
    uint64_t uprightsVersion_ = ~uint64_t(0);
    std::vector<uint64_t> uprightsKey_, keyScratch_;
};

}  // namespace tp
