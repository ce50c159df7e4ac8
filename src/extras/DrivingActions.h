#pragma once

namespace tp {
class Runtime;
}

namespace trailpark {

// The two driving actions that are presses, not holds: respawn at the last
// checkpoint (the on-screen button's rewarded offer) and the camera's view.
// Both act only while the player drives: controls shown, not paused.
class DrivingActions {
public:
    static bool respawn(tp::Runtime& rt);
    // Between the usual view behind the vehicle and one farther back and higher.
    static bool camera(tp::Runtime& rt);

    static constexpr float kFarDistance = 14;
    static constexpr float kFarHeight = 4.2f;
};

}  // namespace trailpark
