#pragma once
#include <array>
#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace tp {

// How a vehicle is built and how it drives. The vehicle's frame: x right,
// y up, z forward, origin at the centre of the chassis box. Suspension
// stiffness and damping are per unit of mass, so a heavier vehicle with the
// same numbers sits and rebounds the same.
struct VehicleTuning {
    static constexpr int kPresetCount = 10;
    enum Wheel { FrontLeft, FrontRight, RearLeft, RearRight };

    std::string name = "Rover";
    float mass = 1100;  // kg
    glm::vec3 chassisHalfExtents{0.9f, 0.45f, 2.0f};
    // From the box centre. Well below the box keeps the vehicle on its wheels.
    glm::vec3 centerOfMassOffset{0, -0.55f, 0};

    float wheelRadius = 0.38f;
    float wheelWidth = 0.26f;
    // Tops of the suspension (where each wheel's ray starts), vehicle frame.
    std::array<glm::vec3, 4> wheelPositions{
        glm::vec3(-0.85f, -0.2f, 1.35f), glm::vec3(0.85f, -0.2f, 1.35f),
        glm::vec3(-0.85f, -0.2f, -1.3f), glm::vec3(0.85f, -0.2f, -1.3f)};

    float suspensionRestLength = 0.35f;  // m beyond the wheel radius
    float suspensionStiffness = 24;      // per unit of mass
    float suspensionCompression = 2.5f;  // damping while compressing, per unit of mass
    float suspensionDamping = 2.9f;      // damping while extending, per unit of mass
    float suspensionTravel = 0.25f;      // m
    float frictionSlip = 1.8f;           // tyre grip, about the g the tyres can hold
    float rollInfluence = 0.15f;         // 0..1: how much the tyres' side force rolls the body

    float engineForce = 4400;  // N at the driven wheels, in total
    float brakeForce = 9000;   // N, all wheels together
    float maxSteerDegrees = 32;
    float steeringSpeedDegrees = 110;  // per second
    float highSpeedSteer = 0.45f;      // share of the steering left at top speed
    float maxSpeedKmh = 90;
    float reverseSpeedKmh = 22;
    bool fourWheelDrive = false;
    float uprightAssist = 1;  // 0 turns the help off when airborne or tipping

    // Height of the chassis frame above the ground under it with the wheels
    // hanging at rest length.
    float groundClearance() const;

    // The first unusable value, naming its field; nothing when all are usable.
    std::optional<std::string> validate() const;

    // The ten vehicles of the garage: 0 the light slow starter up to the fast,
    // heavy four-by-fours 8 and 9. Indices outside 0..9 are clamped.
    static VehicleTuning preset(int index);

    // For the garage bars, 0..1.
    float statSpeed() const;
    float statAcceleration() const;
    float statHandling() const;
};

}  // namespace tp
