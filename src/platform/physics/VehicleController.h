#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

// The player's vehicle: four raycast wheels over the physics world, driven by
// throttle, brake and a steering value from the arrows or the wheel.
// On creation it makes its audio child "All Audio Sources" with the engine
// sound, and a child tagged "Wheel" with a small trigger-visible collider per
// wheel.
class VehicleController : public Component {
public:
    static constexpr const char* kAudioObjectName = "All Audio Sources";

    int tuning = 0;  // one of the ten tunings, 0 to 9
    Color bodyColor{0.85f, 0.2f, 0.15f, 1};
    std::string model = "jeep";  // look for the client: jeep, pickup, buggy, truck, ...

    // Input, set by the on-screen controls, the keyboard or the autopilot.
    float steerInput = 0;     // -1 left .. 1 right
    float throttleInput = 0;  // -1 reverse .. 1 full
    float brakeInput = 0;     // 0 .. 1
    bool handbrake = false;

    bool engineRunning = true;
    float speedKmh = 0;
    float engineRpm = 0;   // 0 .. 1, for the engine sound's pitch
    Vec3 wheelSteerDegrees{0.0f};  // front wheels' angle, for the client
    float wheelSpinDegrees = 0;

    // The design's stop-engine and start-engine: with the engine stopped there
    // is no drive force and the brakes hold the vehicle.
    void StopEngine() { engineRunning = false; }
    void StartEngine() { engineRunning = true; }

    void Awake() override;
    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<VehicleController>& t);
};

}  // namespace tp
