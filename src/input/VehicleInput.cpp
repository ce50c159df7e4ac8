/*
 * Turns key and gamepad state into steer, throttle and brake values and writes them to the vehicle
 * in play. The static helpers build and merge DriveControls, and apply() clamps the result and
 * hands it over, remembering whether the last call had input.
 */
#include "input/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/Body.h"
#include "platform/physics/VehicleController.h"

namespace tp::app {

namespace {
// Rescales what lies beyond the zone so the value starts from 0 instead of jumping: with 0.15, an
// input of 0.5 gives 0.35 / 0.85, about 0.41, and 1 stays 1.
float deadZone(float v, float zone = 0.15f) {
    if (std::fabs(v) < zone) return 0;
    return std::copysign((std::fabs(v) - zone) / (1 - zone), v);
}
}  // namespace

VehicleController* VehicleInput::vehicleInPlay(Runtime& rt) {
    // A kinematic vehicle is on show (the menu's showcase), not driven.
    for (auto* v : rt.world().findAll<VehicleController>()) {
        auto* body = v->findComponent<Body>();
        // A vehicle without a body counts as in play.
        if (!body || !body->kinematic) return v;
    }
    return nullptr;
}

bool VehicleInput::autopilotDrives(Runtime& rt, const VehicleController& v) {
    for (auto* ap : rt.world().findAll<Autopilot>())
        if (ap->driving && (!ap->vehicle || ap->vehicle.get() == &v.object())) return true;
    return false;
}

VehicleController* VehicleInput::apply(Runtime& rt, const DriveControls& c) {
    bool active = c.active();
    if (!active && !wasActive_) return nullptr;
    wasActive_ = active;
    auto* v = vehicleInPlay(rt);
    if (!v || autopilotDrives(rt, *v)) return nullptr;
    v->steerInput = std::clamp(c.steer, -1.0f, 1.0f);
    v->throttleInput = std::clamp(c.throttle, -1.0f, 1.0f);
    v->brakeInput = std::clamp(c.brake, 0.0f, 1.0f);
    return v;
}

DriveControls VehicleInput::fromKeys(bool left, bool right, bool forward, bool back, bool brake) {
    DriveControls c;
    // Opposite keys held together cancel to 0.
    c.steer = float(right) - float(left);
    c.throttle = float(forward) - float(back);
    c.brake = brake ? 1.0f : 0.0f;
    return c;
}

DriveControls VehicleInput::fromGamepad(float stickX, float rightTrigger, float leftTrigger, bool brakeButton) {
    DriveControls c;
    c.steer = deadZone(stickX);
    c.throttle = deadZone(rightTrigger, 0.05f) - deadZone(leftTrigger, 0.05f);
    c.brake = brakeButton ? 1.0f : 0.0f;
    return c;
}

DriveControls VehicleInput::brakeReverses(DriveControls c, const VehicleController* v) {
    // The pedal's strength is dropped here: any pressure below 2 km/h becomes full reverse, unless
    // throttle is given.
    if (c.brake > 0 && c.throttle <= 0 && v && v->speedKmh < 2.0f) {
        c.brake = 0;
        c.throttle = -1;
    }
    return c;
}

DriveControls VehicleInput::combine(const DriveControls& a, const DriveControls& b) {
    DriveControls c;
    // Opposite inputs cancel and equal ones add up to the limit, while the stronger brake wins.
    c.steer = std::clamp(a.steer + b.steer, -1.0f, 1.0f);
    c.throttle = std::clamp(a.throttle + b.throttle, -1.0f, 1.0f);
    c.brake = std::max(a.brake, b.brake);
    return c;
}

}  // namespace tp::app
