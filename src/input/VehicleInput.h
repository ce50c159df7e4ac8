#pragma once

namespace tp {
class Runtime;
class VehicleController;
}  // namespace tp

namespace tp::app {

// What the keyboard and the gamepad ask of the vehicle this frame.
struct DriveControls {
    float steer = 0;     // -1 left .. 1 right
    float throttle = 0;  // -1 reverse .. 1 forward
    float brake = 0;     // 0 .. 1
    bool active() const { return steer != 0 || throttle != 0 || brake != 0; }
};

// Hands the player's controls to the vehicle in play: the first live
// VehicleController that is not held kinematic, unless an autopilot is driving it. The inputs are only
// written while a key or stick is in use, and once more (zeros) when it is
// let go, so on-screen controls that set the same inputs are not overridden.
class VehicleInput {
public:
    // The vehicle the controls went to, or null.
    VehicleController* apply(Runtime& runtime, const DriveControls& controls);

    static VehicleController* vehicleInPlay(Runtime& runtime);
    static bool autopilotDrives(Runtime& runtime, const VehicleController& vehicle);

    // Keyboard state folded into controls: arrows or WASD, space to brake.
    static DriveControls fromKeys(bool left, bool right, bool forward, bool back, bool brake);
    // Gamepad: left stick x steers, right trigger drives, left trigger reverses,
    // button A brakes. Axes -1..1, triggers 0..1; a small dead zone.
    static DriveControls fromGamepad(float stickX, float rightTrigger, float leftTrigger, bool brakeButton);
    static DriveControls combine(const DriveControls& a, const DriveControls& b);
    // The on-screen brake pedal backs the vehicle up once it has stopped, as
    // phone driving games do; moving forward it brakes.
    static DriveControls brakeReverses(DriveControls pedals, const VehicleController* vehicle);

private:
    bool wasActive_ = false;
};

}  // namespace tp::app

namespace tp::client {
using app::DriveControls;
using app::VehicleInput;
}  // namespace tp::client
