#include "platform/physics/AutopilotBrain.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace tp {

namespace {
glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

// Signed angle from a to b, positive when b is to the right (x) of a heading along z.
float angleTo(glm::vec2 a, glm::vec2 b) { return std::atan2(a.y * b.x - a.x * b.y, glm::dot(a, b)); }
}  // namespace

void AutopilotBrain::setRoute(std::vector<glm::vec3> waypoints, const TargetArea& target) {
    target_ = target;
    waypointCount_ = waypoints.size();
    path_ = std::move(waypoints);
    if (path_.empty() || glm::length(flat(path_.back() - target.center)) > 0.01f) path_.push_back(target.center);
    cumulative_.clear();
    segment_ = 0;
    progress_ = bestProgress_ = 0;
    idleTime_ = pushingTime_ = reverseLeft_ = 0;
    started_ = arrived_ = stuck_ = false;
}

bool AutopilotBrain::inTarget(glm::vec3 p) const {
    glm::vec3 d = glm::abs(p - target_.center);
    return d.x <= target_.halfSize.x && d.z <= target_.halfSize.z && d.y <= target_.halfSize.y + 2.0f;
}

int AutopilotBrain::nextWaypoint() const {
    int next = 0;
    for (size_t i = 0; i < waypointCount_ && i < cumulative_.size(); ++i)
        if (cumulative_[i] <= progress_ + 1.0f) next = int(i) + 1;
    return next;
}

// Nearest point of the path near where the vehicle was last; never far ahead,
// so a path passing close to itself does not make the vehicle skip a loop.
void AutopilotBrain::project(glm::vec3 position) {
    glm::vec2 p = flat(position);
    size_t first = segment_ > 0 ? segment_ - 1 : 0;
    float best = 1e30f;
    for (size_t i = first; i + 1 < path_.size(); ++i) {
        if (cumulative_[i] > progress_ + 40.0f) break;
        glm::vec2 a = flat(path_[i]), b = flat(path_[i + 1]);
        glm::vec2 ab = b - a;
        float len2 = glm::dot(ab, ab);
        float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        float d = glm::length(p - (a + ab * t));
        if (d < best) {
            best = d;
            segment_ = i;
            progress_ = cumulative_[i] + t * (cumulative_[i + 1] - cumulative_[i]);
        }
    }
}

glm::vec3 AutopilotBrain::pointAt(float s) const {
    if (s <= 0) return path_.front();
    if (s >= pathLength()) return path_.back();
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), s);
    size_t i = size_t(it - cumulative_.begin()) - 1;
    float span = cumulative_[i + 1] - cumulative_[i];
    return glm::mix(path_[i], path_[i + 1], span > 0 ? (s - cumulative_[i]) / span : 0.0f);
}

// Fastest speed now from which the vehicle can still take every turn ahead,
// stop at the target and not run away downhill. Turns are measured as the
// change of direction over 12 m, sampled every 2 m.
float AutopilotBrain::speedLimit(float speed) const {
    const Settings& s = settings_;
    float limit = s.cruiseKmh / 3.6f;
    const float b = s.brakingDecel;
    const float horizon = std::min(100.0f, speed * speed / (2 * b) + 15.0f);
    constexpr float kSpacing = 2.0f, kHalf = 6.0f;
    constexpr int kSpan = int(kHalf / kSpacing);
    float directions[2 * kSpan + 52 + 1];
    const int samples = std::min(int(horizon / kSpacing), 52);
    // Points every 2 m from 6 m behind to 6 m past the horizon, walking the
    // path once; a direction is the chord between neighbouring points.
    glm::vec2 points[std::size(directions) + 1];
    const int count = samples + 2 * kSpan + 2;
    size_t seg = std::min(segment_, cumulative_.size() - 2);
    while (seg > 0 && cumulative_[seg] > progress_ - kHalf - 1) --seg;
    for (int i = 0; i < count; ++i) {
        float at = std::clamp(progress_ - kHalf - 1 + float(i) * kSpacing, 0.0f, pathLength());
        while (seg + 2 < cumulative_.size() && cumulative_[seg + 1] < at) ++seg;
        float span = cumulative_[seg + 1] - cumulative_[seg];
        points[i] = flat(glm::mix(path_[seg], path_[seg + 1], span > 0 ? std::clamp((at - cumulative_[seg]) / span, 0.0f, 1.0f) : 0.0f));
    }
    for (int i = 0; i + 1 < count; ++i) {
        glm::vec2 d = points[i + 1] - points[i];
        directions[i] = glm::length(d) > 1e-4f ? std::atan2(d.x, d.y) : (i > 0 ? directions[i - 1] : 0.0f);
    }
    for (int k = 0; k <= samples; ++k) {
        float d = float(k) * kSpacing;
        if (progress_ + d > pathLength()) break;
        float turn = std::abs(std::remainder(directions[k + 2 * kSpan] - directions[k], 2 * std::numbers::pi_v<float>));
        float curvature = turn / (2 * kHalf);
        if (curvature > 1e-4f) limit = std::min(limit, std::sqrt(s.lateralAccel / curvature + 2 * b * d));
    }
    float rise = pointAt(progress_ + 10.0f).y - pointAt(progress_).y;
    float downhill = -rise / 10.0f - 0.05f;
    if (downhill > 0) limit *= std::clamp(1 - downhill * s.downhillSlowdown, 0.4f, 1.0f);
    float toEnd = pathLength() - progress_;
    limit = std::min(limit, std::sqrt(2 * b * std::max(0.0f, toEnd - 0.5f)));
    return limit;
}

AutopilotBrain::Command AutopilotBrain::update(const VehicleState& v, double dt) {
    Command c;
    if (path_.empty()) {
        c.brake = 1;
        return c;
    }
    if (!started_) {
        // A lone target is driven to from wherever the vehicle starts.
        if (path_.size() == 1) path_.insert(path_.begin(), v.position);
        cumulative_.assign(path_.size(), 0.0f);
        for (size_t i = 1; i < path_.size(); ++i) cumulative_[i] = cumulative_[i - 1] + glm::length(flat(path_[i] - path_[i - 1]));
        started_ = true;
        project(v.position);
        bestProgress_ = progress_;
    }
    project(v.position);
    const float speed = v.speedKmh / 3.6f;
    const float step = float(dt);

    const bool inside = inTarget(v.position);
    arrived_ = inside && std::abs(v.speedKmh) < 1.0f;
    if (progress_ > bestProgress_ + 0.5f) {
        bestProgress_ = progress_;
        idleTime_ = 0;
    } else if (!arrived_) {
        idleTime_ += step;
    }
    stuck_ = idleTime_ >= settings_.stuckSeconds;

    glm::vec2 heading = flat(v.forward);
    heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : glm::vec2(0, 1);
    const float ahead = settings_.lookAhead + settings_.lookAheadPerSpeed * std::abs(speed);
    glm::vec2 toPoint = flat(pointAt(progress_ + ahead) - v.position);
    float distance = glm::length(toPoint);
    float alpha = distance > 1e-3f ? angleTo(heading, toPoint) : 0.0f;
    float steerAngle = std::atan(2 * settings_.wheelBase * std::sin(alpha) / std::max(distance, 1.0f));
    if (std::abs(alpha) > 1.6f) steerAngle = alpha;  // the point is behind: full lock towards it
    c.steer = std::clamp(steerAngle / glm::radians(settings_.maxSteerDegrees), -1.0f, 1.0f);

    if (reverseLeft_ > 0) {
        reverseLeft_ -= step;
        c.throttle = -0.6f;
        c.steer = -c.steer;
        return c;
    }

    float want = speedLimit(std::max(speed, 0.0f));
    if (inside && want < 1.0f) want = 0;
    float error = want - speed;
    if (want == 0 && std::abs(speed) < 2.0f) {
        c.brake = 1;
    } else if (error > 0) {
        c.throttle = std::clamp(0.15f + error * 0.5f, 0.0f, 1.0f);
    } else if (error < -0.3f) {
        c.brake = std::clamp(-error * 0.4f, 0.0f, 1.0f);
    }

    // Pressing on without moving: back up a little, then try again.
    if (c.throttle > 0.3f && std::abs(speed) < 0.5f)
        pushingTime_ += step;
    else
        pushingTime_ = 0;
    if (pushingTime_ >= settings_.unstickAfter) {
        pushingTime_ = 0;
        reverseLeft_ = settings_.reverseSeconds;
    }
    return c;
}

}  // namespace tp
