#pragma once
#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/VehicleTuning.h"

namespace tp {

class AudioSource;
class RaycastVehicle;

// One number of a tuning changed from its preset: `field` is one of the
// names VehicleController::overridable lists.
struct TuningOverride {
    std::string field;
    float value = 0;
    static constexpr const char* kTypeName = "TuningOverride";
    static void describe(TypeBuilder<TuningOverride>& t) {
        t.field("field", &TuningOverride::field).field("value", &TuningOverride::value);
    }
};

// The player's vehicle: four raycast wheels over the physics world, driven by
// throttle, brake and a steering value from the arrows or the wheel.
// On creation it makes its audio child "All Audio Sources" with the engine
// sound, a child tagged "Wheel" with a small trigger-visible collider per
// wheel, and its VehicleFeedback (sounds, dust, marks, lean). The object's origin is the ground under the vehicle; the chassis
// rides `groundClearance()` above it. The physics system builds the vehicle
// from the tuning (the Body's mass is set to the tuning's) and calls
// drive before and readBack after every step.
class VehicleController : public Component {
public:
    static constexpr const char* kAudioObjectName = "All Audio Sources";
    static constexpr std::array<const char*, 4> kWheelNames{"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

    int tuning = 0;  // one of the ten tunings, 0 to 9
    std::vector<TuningOverride> overrides;
    Color bodyColor{0.85f, 0.2f, 0.15f, 1};
    std::string model = "jeep";  // look for the client: jeep, pickup, buggy, truck, ...

    // Input, set by the on-screen controls, the keyboard or the autopilot.
    float steerInput = 0;     // -1 left .. 1 right
    float throttleInput = 0;  // -1 reverse .. 1 full
    float brakeInput = 0;     // 0 .. 1
    bool handbrake = false;

    bool engineRunning = true;
    float speedKmh = 0;
    float engineRpm = 0;   // 0 .. 1, for the engine sound
    Vec3 wheelSteerDegrees{0.0f};  // x: front left, y: front right (z unused), for the client
    float wheelSpinDegrees = 0;
    int wheelsOnGround = 0;
    // For the sounds, dust and marks (nothing here feeds back into the physics):
    Vec3 velocity{0.0f};   // of the chassis, world, m/s
    std::array<float, 4> wheelGrip{1, 1, 1, 1};  // per wheel, as kWheelNames: 1 holding .. 0 sliding
    int wheelContacts = 0; // bit i: wheel i on the ground

    // Stop-engine and start-engine: with the engine stopped there
    // is no drive force and the brakes hold the vehicle.
    void StopEngine() { engineRunning = false; }
    void StartEngine() { engineRunning = true; }

    // The preset with the overrides applied.
    VehicleTuning effectiveTuning() const;
    // Height of the chassis frame above the object's origin with the wheels
    // hanging at rest length.
    float groundClearance() const;
    Object* wheel(int i) const { return wheels_[size_t(i & 3)].get(); }

    // Called by the physics system around every step.
    void drive(RaycastVehicle& vehicle) const;
    void readBack(RaycastVehicle& vehicle);
    void placeWheels(RaycastVehicle& vehicle);

    static const std::vector<std::string>& overridable();

    void onCreate() override;
    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<VehicleController>& t);

private:
    void makeWheels(const VehicleTuning& t);
    std::array<Ref<Object>, 4> wheels_;
};

}  // namespace tp
