/*
 * Builds a complete tuning from a compact table row, checks a tuning's values and condenses it
 * into scores from 0 to 1. The preset copies the basic numbers and derives the rest, such as wheel
 * positions, damping and braking, from size, stiffness and mass. Later changes to a field do not
 * update the values derived from it, while the clearance and the scores are computed from the
 * current fields on each call.
 */
#include "platform/physics/VehicleTuning.h"

#include <algorithm>
#include <cmath>

namespace tp {

namespace {

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool positive(float v) { return std::isfinite(v) && v > 0; }
bool atLeastZero(float v) { return std::isfinite(v) && v >= 0; }
// Maps lo..hi linearly onto 0..1 and clamps outside it: 105 between 50 and 160 gives 0.5. The
// bounds must differ, or it divides by zero.
float unit(float v, float lo, float hi) { return std::clamp((v - lo) / (hi - lo), 0.0f, 1.0f); }

// The table below fills this by position, so reordering fields here means reordering the numbers
// in each row.
struct Row {
    const char* name;
    float mass;
    glm::vec3 half;
    float radius, rest, stiffness, travel, slip, roll, engine, maxKmh, steer;
    bool fourWheelDrive;
};

// Speed and pull rise through the list; the last three are the four-by-fours.
constexpr Row kPresets[VehicleTuning::kPresetCount] = {
    {"Scout", 900, {0.8f, 0.4f, 1.7f}, 0.34f, 0.32f, 22, 0.22f, 1.6f, 0.15f, 3000, 70, 34, false},
    {"Runabout", 1000, {0.85f, 0.42f, 1.8f}, 0.36f, 0.33f, 23, 0.22f, 1.7f, 0.15f, 3900, 80, 33, false},
    {"Trail Buggy", 800, {0.85f, 0.38f, 1.6f}, 0.38f, 0.38f, 22, 0.28f, 1.8f, 0.12f, 3800, 90, 36, false},
    {"Ranger", 1200, {0.9f, 0.45f, 2.0f}, 0.38f, 0.35f, 24, 0.25f, 1.8f, 0.15f, 5400, 95, 32, false},
    {"Pickup", 1500, {0.95f, 0.5f, 2.3f}, 0.4f, 0.36f, 25, 0.25f, 1.85f, 0.2f, 7000, 105, 30, false},
    {"Dune Hopper", 1000, {0.9f, 0.42f, 1.8f}, 0.42f, 0.42f, 22, 0.3f, 1.9f, 0.12f, 5600, 115, 35, false},
    {"Trekker", 1700, {1.0f, 0.55f, 2.3f}, 0.42f, 0.38f, 26, 0.28f, 2.0f, 0.18f, 9000, 115, 31, true},
    {"Rally", 1250, {0.9f, 0.42f, 2.0f}, 0.38f, 0.34f, 28, 0.24f, 2.1f, 0.1f, 7800, 130, 33, true},
    {"Highlander", 2000, {1.05f, 0.6f, 2.45f}, 0.46f, 0.4f, 26, 0.3f, 2.1f, 0.18f, 12500, 135, 31, true},
    {"Titan", 2300, {1.1f, 0.62f, 2.55f}, 0.48f, 0.42f, 27, 0.3f, 2.2f, 0.18f, 16000, 150, 30, true},
};

}  // namespace

VehicleTuning VehicleTuning::preset(int index) {
    // An index of -3 picks the first row and 12 the last.
    const Row& r = kPresets[std::clamp(index, 0, kPresetCount - 1)];
    // Steering speed, high-speed steering share and upright assist have no column, so they keep
    // the struct's defaults in each preset.
    VehicleTuning t;
    t.name = r.name;
    t.mass = r.mass;
    t.chassisHalfExtents = r.half;
    // Lies 0.1 below the underside of the box: a half height of 0.4 gives -0.5.
    t.centerOfMassOffset = glm::vec3(0, -(r.half.y + 0.1f), 0);
    t.wheelRadius = r.radius;
    t.wheelWidth = r.radius * 0.7f;
    // Wheels sit 0.05 inside the box's sides with their suspension tops below its centre: the
    // first row gives x 0.75 and y -0.18.
    float x = r.half.x - 0.05f, y = -r.half.y * 0.45f;
    // The order must match the Wheel enum: front left, front right, rear left, rear right.
    t.wheelPositions = {glm::vec3(-x, y, r.half.z * 0.68f), glm::vec3(x, y, r.half.z * 0.68f),
                        glm::vec3(-x, y, -r.half.z * 0.65f), glm::vec3(x, y, -r.half.z * 0.65f)};
    t.suspensionRestLength = r.rest;
    t.suspensionStiffness = r.stiffness;
    // Damping from the stiffness: a quarter and three tenths of critical.
    t.suspensionCompression = 0.25f * 2 * std::sqrt(r.stiffness);
    // Critical damping per unit of mass is twice the root of the stiffness, so a stiffness of 25
    // gives 2.5 while compressing and 3 while extending.
    t.suspensionDamping = 0.3f * 2 * std::sqrt(r.stiffness);
    t.suspensionTravel = r.travel;
    t.frictionSlip = r.slip;
    t.rollInfluence = r.roll;
    t.engineForce = r.engine;
    // Braking grows with mass, so presets can all slow at the same rate, 9 N for each kilogram.
    t.brakeForce = r.mass * 9;
    t.maxSteerDegrees = r.steer;
    t.maxSpeedKmh = r.maxKmh;
    t.reverseSpeedKmh = 20 + r.maxKmh * 0.05f;
    t.fourWheelDrive = r.fourWheelDrive;
    return t;
}

float VehicleTuning::groundClearance() const {
    float lowest = 0;
    // The lowest-reaching wheel decides. The struct's defaults give -0.2 - 0.35 - 0.38 = -0.93, so
    // a clearance of 0.93; starting from 0 keeps the result from going negative.
    for (auto& p : wheelPositions) lowest = std::min(lowest, p.y - suspensionRestLength - wheelRadius);
    return -lowest;
}

std::optional<std::string> VehicleTuning::validate() const {
    if (!positive(mass)) return "mass must be a positive number";
    if (!finite(chassisHalfExtents) || chassisHalfExtents.x <= 0 || chassisHalfExtents.y <= 0 || chassisHalfExtents.z <= 0)
        return "chassisHalfExtents must be positive numbers";
    if (!finite(centerOfMassOffset)) return "centerOfMassOffset must be numbers";
    if (!positive(wheelRadius)) return "wheelRadius must be a positive number";
    if (!positive(wheelWidth)) return "wheelWidth must be a positive number";
    for (auto& p : wheelPositions)
        if (!finite(p)) return "wheelPositions must be numbers";
    if (!positive(suspensionRestLength)) return "suspensionRestLength must be a positive number";
    if (!positive(suspensionStiffness)) return "suspensionStiffness must be a positive number";
    if (!atLeastZero(suspensionCompression)) return "suspensionCompression must be 0 or more";
    if (!atLeastZero(suspensionDamping)) return "suspensionDamping must be 0 or more";
    if (!positive(suspensionTravel)) return "suspensionTravel must be a positive number";
    if (!positive(frictionSlip)) return "frictionSlip must be a positive number";
    if (!std::isfinite(rollInfluence) || rollInfluence < 0 || rollInfluence > 1) return "rollInfluence must be 0 to 1";
    if (!atLeastZero(engineForce)) return "engineForce must be 0 or more";
    if (!atLeastZero(brakeForce)) return "brakeForce must be 0 or more";
    if (!positive(maxSteerDegrees) || maxSteerDegrees > 60) return "maxSteerDegrees must be above 0 and at most 60";
    if (!positive(steeringSpeedDegrees)) return "steeringSpeedDegrees must be a positive number";
    if (!std::isfinite(highSpeedSteer) || highSpeedSteer < 0 || highSpeedSteer > 1) return "highSpeedSteer must be 0 to 1";
    if (!positive(maxSpeedKmh)) return "maxSpeedKmh must be a positive number";
    if (!atLeastZero(reverseSpeedKmh)) return "reverseSpeedKmh must be 0 or more";
    if (!atLeastZero(uprightAssist)) return "uprightAssist must be 0 or more";
    return std::nullopt;
}

float VehicleTuning::statSpeed() const { return unit(maxSpeedKmh, 50, 160); }

// Scores force per mass, not force alone: 3000 / 900 is about 3.33, which scores about 0.17. The
// mass test avoids dividing by zero.
float VehicleTuning::statAcceleration() const { return mass > 0 ? unit(engineForce / mass, 2.5f, 7.5f) : 0.0f; }

float VehicleTuning::statHandling() const {
    float grip = unit(frictionSlip, 1.2f, 2.4f);
    float steer = unit(maxSteerDegrees, 24, 40);
    // Inverted because less roll is better: 0.15 maps to 0.25 and so scores 0.75.
    float steady = 1 - unit(rollInfluence, 0.1f, 0.3f);
    // The weights add up to 1. The first preset has grip 0.33, steer 0.625 and steady 0.75, for
    // about 0.49.
    return std::clamp(0.55f * grip + 0.25f * steer + 0.2f * steady, 0.0f, 1.0f);
}

}  // namespace tp
