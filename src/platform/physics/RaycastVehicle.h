#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/BodyId.h"
#include "platform/physics/SubstepHooks.h"
#include "platform/physics/VehicleTuning.h"

namespace tp {

class PhysicsWorld;

// A four-wheeled vehicle over Bullet's raycast vehicle: a chassis body in the
// world, four suspension rays, and for each wheel a small kinematic sphere
// that triggers see (tagged "Wheel" until set otherwise), moved onto its wheel
// every substep. Inputs are read every substep of the next steps until
// changed. With the engine stopped there is no drive and the brakes hold the
// vehicle, on a slope too.
//
// Destroy the vehicle before its world; if the world goes first, the vehicle
// is left inert (it reads zeros and ignores inputs).
class RaycastVehicle : private SubstepHooks {
public:
    struct WheelPose {
        glm::vec3 position;
        glm::quat rotation;  // the wheel's axle along its x, steered and spun
    };

    // `tuning` must pass validate(); the vehicle starts at rest.
    RaycastVehicle(PhysicsWorld& world, const VehicleTuning& tuning, glm::vec3 position, glm::quat rotation);
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    const VehicleTuning& tuning() const { return tuning_; }
    BodyId chassis() const { return chassis_; }
    BodyId wheelProxy(int wheel) const { return proxies_[size_t(wheel & 3)]; }
    void setWheelUserValue(uint64_t value);

    // Inputs are clamped to their range; a NaN or infinity reads as none.
    // -1 full left .. 1 full right.
    void setSteer(float steer);
    // -1 full reverse .. 1 full ahead; reverse while rolling ahead brakes first.
    void setThrottle(float throttle);
    void setBrake(float brake);  // 0..1
    void setHandbrake(bool on);
    float steerInput() const { return steer_; }
    float throttleInput() const { return throttle_; }

    void stopEngine() { engineOn_ = false; }
    void startEngine() { engineOn_ = true; }
    bool engineRunning() const { return engineOn_; }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 forward() const;
    float speedKmh() const;  // along the vehicle's forward axis, negative in reverse
    float engineRpm() const { return rpm_; }  // 0 with the engine off, else idle .. 1, for the engine sound
    float steerAngleDegrees() const;          // of the front wheels, positive to the right
    int wheelsOnGround() const;
    bool wheelOnGround(int wheel) const;
    // 1 while the tyre holds, down to 0 when it slides (a wheel in the air holds).
    float wheelGrip(int wheel) const;
    glm::vec3 velocity() const;  // of the chassis, world
    WheelPose wheelPose(int wheel) const;     // world
    float wheelSpinDegrees(int wheel) const;  // grows while rolling ahead
    // True while the parked hold keeps the vehicle from creeping.
    bool holding() const { return holding_; }

    // Puts the vehicle at rest at a new place (a respawn).
    void teleport(glm::vec3 position, glm::quat rotation);
    // Kinematic freezes the vehicle where it is; dynamic again goes on from rest.
    void setKinematic(bool kinematic);
    bool kinematic() const;
    // A disabled vehicle and its wheel proxies are out of the world.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

private:
    struct Parts;

    void beforeSubstep(double h) override;
    void afterSubstep() override;
    void worldGone() override;
    void steerTowards(double h, float forwardSpeed);
    void drive(double h, float forwardSpeed);
    void assist(double h, float forwardSpeed);
    void placeProxies(bool refresh);
    glm::vec3 wheelCentre(int wheel) const;
    float wheelSpin(int wheel) const;  // radians, within one turn

    PhysicsWorld* world_;
    VehicleTuning tuning_;
    BodyId chassis_;
    std::array<BodyId, 4> proxies_{};
    std::unique_ptr<Parts> parts_;

    float steer_ = 0, throttle_ = 0, brake_ = 0;
    bool handbrake_ = false;
    bool engineOn_ = true;
    bool enabled_ = true;
    bool holding_ = false;
    float steerAngle_ = 0;  // radians, positive to the right
    float rpm_ = 0;
};

}  // namespace tp
