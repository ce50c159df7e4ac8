#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace tp {

// Pure driving logic for the autopilot: from where the vehicle is, where it
// points and how fast it goes, steer along a path of waypoints into a target
// area and stop there. It knows nothing of physics; call update once per
// physics step with the step's simulated length.
class AutopilotBrain {
public:
    struct Settings {
        float cruiseKmh = 45;
        float lookAhead = 6;            // metres ahead at a standstill
        float lookAheadPerSpeed = 0.6f; // more metres per m/s
        float lateralAccel = 3.5f;      // m/s² allowed in turns
        float brakingDecel = 3.0f;      // m/s² planned when slowing for turns and the target
        float downhillSlowdown = 3.0f;  // speed given up per unit of downhill grade beyond 5 %
        float wheelBase = 2.7f;
        float maxSteerDegrees = 32;
        float stuckSeconds = 10;        // without progress along the path
        float unstickAfter = 2.5f;      // seconds pressing on without moving before backing up
        float reverseSeconds = 1.5f;
    };

    struct VehicleState {
        glm::vec3 position;
        glm::vec3 forward;
        float speedKmh;  // negative in reverse
    };

    struct TargetArea {
        glm::vec3 center;
        glm::vec3 halfSize;  // axis-aligned
    };

    struct Command {
        float steer = 0;     // -1 left .. 1 right
        float throttle = 0;  // -1 reverse .. 1 ahead
        float brake = 0;     // 0 .. 1
    };

    AutopilotBrain() = default;
    explicit AutopilotBrain(const Settings& settings) : settings_(settings) {}

    // The path runs through the waypoints and ends at the target's centre.
    void setRoute(std::vector<glm::vec3> waypoints, const TargetArea& target);
    Command update(const VehicleState& vehicle, double dt);

    bool arrived() const { return arrived_; }
    bool stuck() const { return stuck_; }
    bool reversing() const { return reverseLeft_ > 0; }
    float progress() const { return progress_; }  // metres along the path
    float pathLength() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    int nextWaypoint() const;  // index into the waypoints; their count once past the last
    bool inTarget(glm::vec3 position) const;
    Settings& settings() { return settings_; }

private:
    void project(glm::vec3 position);
    glm::vec3 pointAt(float s) const;
    float speedLimit(float speed) const;

    Settings settings_;
    std::vector<glm::vec3> path_;
    std::vector<float> cumulative_;  // horizontal metres to each path point
    size_t waypointCount_ = 0;
    TargetArea target_{};
    size_t segment_ = 0;
    float progress_ = 0;
    float bestProgress_ = 0;
    float idleTime_ = 0;
    float pushingTime_ = 0;
    float reverseLeft_ = 0;
    bool started_ = false;
    bool arrived_ = false;
    bool stuck_ = false;
};

}  // namespace tp
