/*
 * Builds one drivable vehicle from a numbered preset plus named overrides, and passes values
 * between it and the physics. Creation fills in whatever the object lacks: the audio child, the
 * feedback component, a body, a solid collider and four wheel children. After that, drive copies
 * the input fields into the RaycastVehicle, and readBack copies speed, contacts and grip out again
 * and moves the wheel objects. The tuning is worked out afresh from the preset whenever it is
 * asked for, so no cached copy has to be kept in step with the overrides.
 */
#include "platform/physics/VehicleController.h"

#include <algorithm>
#include <utility>

#include "platform/AudioSource.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/Body.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleFeedback.h"

namespace tp {

namespace {

// The numbers a level may change from a preset, by name.
const std::vector<std::pair<std::string, float VehicleTuning::*>>& overrideTable() {
    // Both the list of allowed names and the assignment in effectiveTuning read this table, so one
    // new row makes a number overridable everywhere. The pointer type admits only float members.
    static const std::vector<std::pair<std::string, float VehicleTuning::*>> table{
        {"mass", &VehicleTuning::mass},
        {"wheelRadius", &VehicleTuning::wheelRadius},
        {"wheelWidth", &VehicleTuning::wheelWidth},
        {"suspensionRestLength", &VehicleTuning::suspensionRestLength},
        {"suspensionStiffness", &VehicleTuning::suspensionStiffness},
        {"suspensionCompression", &VehicleTuning::suspensionCompression},
        {"suspensionDamping", &VehicleTuning::suspensionDamping},
        {"suspensionTravel", &VehicleTuning::suspensionTravel},
        {"frictionSlip", &VehicleTuning::frictionSlip},
        {"rollInfluence", &VehicleTuning::rollInfluence},
        {"engineForce", &VehicleTuning::engineForce},
        {"brakeForce", &VehicleTuning::brakeForce},
        {"maxSteerDegrees", &VehicleTuning::maxSteerDegrees},
        {"steeringSpeedDegrees", &VehicleTuning::steeringSpeedDegrees},
        {"maxSpeedKmh", &VehicleTuning::maxSpeedKmh},
        {"reverseSpeedKmh", &VehicleTuning::reverseSpeedKmh},
    };
    return table;
}

}  // namespace

const std::vector<std::string>& VehicleController::overridable() {
    // The names are copied out of the table once, on the first call, and live until the program
    // ends, so callers may keep the reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [name, member] : overrideTable()) n.push_back(name);
        return n;
    }();
    return names;
}

// Overrides are applied in list order, so the later of two for the same field wins: mass 1200
// followed by mass 1500 gives 1500. A name that is not in the table changes nothing here; validate
// is what reports it.
VehicleTuning VehicleController::effectiveTuning() const {
    VehicleTuning t = VehicleTuning::preset(tuning);
    for (auto& o : overrides)
        for (auto& [name, member] : overrideTable())
            if (name == o.field) t.*member = o.value;
    return t;
}

float VehicleController::groundClearance() const { return effectiveTuning().groundClearance(); }

// Each part is made only when it is missing, so an object that already carries its own audio
// child, body or collider keeps it.
void VehicleController::onCreate() {
    auto& rt = runtime();
    Object& self = object();
    if (!self.find(kAudioObjectName)) {
        auto& audio = rt.world().createObject(kAudioObjectName, &self);
        auto& engine = audio.attach<AudioSource>();
        engine.clip = rt.services().audio().findClip("Engine");
        engine.loop = true;
        engine.volume = 0.6f;
        engine.spatial = true;
        // Hidden until the level lets the vehicle go, and heard again when shown.
        engine.playWhenShown = true;
        if (engine.clip) engine.play();
    }
    // The engine source goes on the audio child before this, because VehicleFeedback::onCreate
    // takes the first source it finds there as the engine and then adds its own.
    if (!findComponent<VehicleFeedback>()) self.attach<VehicleFeedback>();

    VehicleTuning t = effectiveTuning();
    if (!findComponent<Body>()) self.attach<Body>().mass = t.mass;
    bool solid = false;
    // A trigger does not count as solid, so a vehicle with only trigger colliders still gets the
    // box.
    for (auto& c : self.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->isTrigger) solid = true;
    // Events need a collider to name the chassis by.
    if (!solid) {
        auto& box = self.attach<BoxCollider>();
        // The tuning holds half extents and the box wants full ones: a half width of 0.9 gives
        // 1.8. The box is raised by the ground clearance because the object's origin lies on the
        // ground, not at the chassis.
        box.size = t.chassisHalfExtents * 2.0f;
        box.center = Vec3(0, t.groundClearance(), 0);
    }
    makeWheels(t);
}

// Wheels are found by name and made only if absent. A wheel that already exists keeps its tag and
// collider, but is still moved to its resting place.
void VehicleController::makeWheels(const VehicleTuning& t) {
    auto& rt = runtime();
    Object& self = object();
    float lift = t.groundClearance();
    for (size_t i = 0; i < 4; ++i) {
        Object* w = self.find(kWheelNames[i]);
        if (!w) {
            w = &rt.world().createObject(kWheelNames[i], &self);
            w->tag = "Wheel";
            // The size of the wheel's trigger proxy in the world.
            w->attach<SphereCollider>().radius = t.wheelRadius * 0.5f;
        }
        // Mounting points are given relative to the chassis, so they are lifted to the object's
        // origin and then dropped by the hanging suspension. With a lift of 0.9, a mount at y 0.1
        // and a rest length of 0.3, the wheel sits at y 0.7.
        w->transform().localPosition = t.wheelPositions[i] + Vec3(0, lift - t.suspensionRestLength, 0);
        wheels_[i] = w->ref();
    }
}

void VehicleController::drive(RaycastVehicle& v) const {
    // The vehicle clamps these and takes a NaN as none: a script may write anything here.
    v.setSteer(steerInput);
    v.setThrottle(throttleInput);
    v.setBrake(brakeInput);
    v.setHandbrake(handbrake);
    // This follows the flag on each call, not just when it changes, so StopEngine and StartEngine
    // need only set the flag.
    if (engineRunning) v.startEngine();
    else v.stopEngine();
}

void VehicleController::readBack(RaycastVehicle& v) {
    speedKmh = v.speedKmh();
    engineRpm = v.engineRpm();
    float steer = v.steerAngleDegrees();
    // Both front wheels get the same angle, and the spin below is taken from wheel 0 alone.
    wheelSteerDegrees = Vec3(steer, steer, 0);
    wheelSpinDegrees = v.wheelSpinDegrees(0);
    wheelsOnGround = v.wheelsOnGround();
    velocity = v.velocity();
    // Cleared first because the loop only sets bits. Wheels 0 and 3 on the ground give 1 + 8 = 9.
    wheelContacts = 0;
    for (int i = 0; i < 4; ++i) {
        wheelGrip[i] = v.wheelGrip(i);
        if (v.wheelOnGround(i)) wheelContacts |= 1 << i;
    }
    placeWheels(v);
}

// Overwrites the resting place from makeWheels with the simulated pose. A wheel object that no
// longer exists is skipped.
void VehicleController::placeWheels(RaycastVehicle& v) {
    for (int i = 0; i < 4; ++i)
        if (auto* w = wheels_[size_t(i)].get()) {
            RaycastVehicle::WheelPose p = v.wheelPose(i);
            w->transform().setPositionAndRotation(p.position, p.rotation);
        }
}

// The order matters: the preset number is checked before effectiveTuning uses it, and the names
// before the combined check, since effectiveTuning would pass over an unknown name in silence. The
// first failure is the one returned.
std::optional<std::string> VehicleController::validate() const {
    if (tuning < 0 || tuning > 9) return "tuning must be 0 to 9";
    const auto& names = overridable();
    for (auto& o : overrides)
        if (std::find(names.begin(), names.end(), o.field) == names.end())
            return "overrides: '" + o.field + "' is not a tuning number that can be changed";
    if (auto e = effectiveTuning().validate()) return *e;
    return std::nullopt;
}

void VehicleController::describe(TypeBuilder<VehicleController>& t) {
    // The four set-up values are registered as fields, while the input and the measured results
    // are state. wheelGrip is registered as neither.
    t.field("tuning", &VehicleController::tuning)
        .field("overrides", &VehicleController::overrides)
        .field("bodyColor", &VehicleController::bodyColor)
        .field("model", &VehicleController::model)
        .state("steerInput", &VehicleController::steerInput)
        .state("throttleInput", &VehicleController::throttleInput)
        .state("brakeInput", &VehicleController::brakeInput)
        .state("handbrake", &VehicleController::handbrake)
        .state("engineRunning", &VehicleController::engineRunning)
        .state("speedKmh", &VehicleController::speedKmh)
        .state("engineRpm", &VehicleController::engineRpm)
        .state("wheelSteerDegrees", &VehicleController::wheelSteerDegrees)
        .state("wheelSpinDegrees", &VehicleController::wheelSpinDegrees)
        .state("wheelsOnGround", &VehicleController::wheelsOnGround)
        .state("velocity", &VehicleController::velocity)
        .state("wheelContacts", &VehicleController::wheelContacts)
        .method("StopEngine", &VehicleController::StopEngine)
        .method("StartEngine", &VehicleController::StartEngine);
}

}  // namespace tp
