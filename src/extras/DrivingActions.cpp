/*
 * Runs the two press actions on the level's Manager, behind one shared gate: when it yields no
 * Manager the action returns false and changes nothing.
 */
#include "extras/DrivingActions.h"

#include "level/Manager.h"
#include "platform/Object.h"
#include "platform/Runtime.h"

namespace trailpark {

namespace {
Manager* driving(tp::Runtime& rt) {
    auto* m = Manager::Instance.get();
    if (!m || m->check || rt.time().timeScale == 0 || !m->Player) return nullptr;
    auto* controls = m->controlCanvas.get();
    return !controls || controls->shownInTree() ? m : nullptr;
}
}  // namespace

bool DrivingActions::respawn(tp::Runtime& rt) {
    auto* m = driving(rt);
    if (!m) return false;
    m->Respawn();
    return true;
}

bool DrivingActions::camera(tp::Runtime& rt) {
    auto* m = driving(rt);
    auto* cam = m ? m->rcccam.get() : nullptr;
    if (!cam) return false;
    // The 0.01 margin absorbs float error: from about 13.99 up the view counts as far, and the
    // press goes back to the usual one.
    bool far = cam->distance >= kFarDistance - 0.01f;
    cam->distance = far ? Manager::kCameraDistance : kFarDistance;
    cam->height = far ? Manager::kCameraHeight : kFarHeight;
    return true;
}

}  // namespace trailpark
