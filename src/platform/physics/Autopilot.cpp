/*
 * Steers a vehicle along a route by feeding its position, heading and speed to AutopilotBrain each
 * fixed step and copying the command into the VehicleController's inputs. The path comes from the
 * route object's children or, when there are none, from the terrain road between vehicle and
 * target. It is handed to the brain as a snapshot: a target moved or a route edited while driving
 * takes effect only at the next plan, made when driving resumes, the vehicle changes or it jumps.
 */
#include "platform/physics/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/terrain/Terrain.h"

namespace tp {

namespace {

// Further than a vehicle moves in one step: it was put somewhere (a respawn).
constexpr float kJumpMetres = 15;

// Measures on the ground plane only, so height differences don't count. A tie keeps the earlier
// point, and an empty line gives 0.
size_t nearestIndex(const std::vector<Vec3>& line, Vec3 p) {
    size_t best = 0;
    float bestD = 1e30f;
    for (size_t i = 0; i < line.size(); ++i) {
        float d = glm::length(Vec2(line[i].x - p.x, line[i].z - p.z));
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

std::vector<Vec3> Autopilot::roadTo(Vec3 from, Vec3 to) const {
    auto* terrain = Terrain::find(runtime());
    if (!terrain || !terrain->heightfield().hasRoad()) return {};
    // The road points are taken as relative to the terrain; only its position is added, not
    // rotation or scale.
    Vec3 origin = terrain->object().transform().position();
    std::vector<Vec3> line = terrain->heightfield().roadPolyline(std::max(roadSpacing, 1.0f));
    for (auto& p : line) p += origin;
    size_t a = nearestIndex(line, from), b = nearestIndex(line, to);
    std::vector<Vec3> out;
    // Both ends are included, and the road is walked backwards when the target lies earlier on it:
    // with 10 points, a = 7 and b = 3 give points 7, 6, 5, 4, 3.
    if (a <= b) out.assign(line.begin() + long(a), line.begin() + long(b) + 1);
    else out.assign(line.rbegin() + long(line.size() - 1 - a), line.rbegin() + long(line.size() - b));
    // The road point nearest the target may lie past it; the path must not turn back at the end.
    if (out.size() >= 2) {
        Vec3 last = out.back(), before = out[out.size() - 2];
        // A negative dot product means the target is behind the final segment: heading (0, 10)
        // with the target at (0, -3) from the last point gives -30, and that point is dropped.
        if (glm::dot(Vec2(last.x - before.x, last.z - before.z), Vec2(to.x - last.x, to.z - last.z)) < 0) out.pop_back();
    }
    return out;
}

std::vector<Vec3> Autopilot::waypoints() const {
    std::vector<Vec3> out = routePoints();
    if (auto* t = target.get()) out.push_back(t->transform().position());
    return out;
}

std::vector<Vec3> Autopilot::routePoints() const {
    std::vector<Vec3> out;
    if (auto* r = route.get())
        for (auto& c : r->children()) out.push_back(c->transform().position());
    auto* t = target.get();
    if (out.empty() && t) {
        auto* v = vehicle.get();
        // With no vehicle yet, both ends are the target, so the path shrinks to at most one road
        // point.
        Vec3 from = v ? v->transform().position() : t->transform().position();
        out = roadTo(from, t->transform().position());
    }
    return out;
}

// The target's box, if it has one, as an axis-aligned area.
AutopilotBrain::TargetArea Autopilot::targetArea() const {
    AutopilotBrain::TargetArea area{Vec3(0.0f), Vec3(2.0f)};
    auto* t = target.get();
    if (!t) return area;
    area.center = t->transform().position();
    if (auto* box = t->findComponent<BoxCollider>()) {
        const Transform& tr = t->transform();
        area.center = tr.transformPoint(box->center);
        Vec3 half = glm::abs(box->size * tr.localScale) * 0.5f;
        glm::mat3 r = glm::mat3_cast(tr.rotation());
        area.halfSize = Vec3(0.0f);
        // Sums each rotated half axis in absolute value, giving the world-aligned box around the
        // turned one: half sizes (2, 1, 5) turned 90 degrees about y become (5, 1, 2).
        for (int i = 0; i < 3; ++i) area.halfSize += glm::abs(r[i]) * half[i];
    }
    return area;
}

Object* Autopilot::vehicleToDrive() {
    if (auto* v = vehicle.get()) return v;
    auto* vc = runtime().world().findFirst<VehicleController>();
    if (!vc) return nullptr;
    // Remembered, so later steps keep this vehicle instead of searching the world again.
    vehicle = vc->object().ref();
    return &vc->object();
}

void Autopilot::plan(Object& car, const VehicleController& vc) {
    VehicleTuning t = vc.effectiveTuning();
    AutopilotBrain::Settings s;
    s.cruiseKmh = cruiseKmh;
    s.wheelBase = std::max(0.5f, t.wheelPositions[0].z - t.wheelPositions[2].z);
    s.maxSteerDegrees = t.maxSteerDegrees;
    brain_ = AutopilotBrain(s);
    std::vector<Vec3> points = routePoints();
    AutopilotBrain::TargetArea area = targetArea();
    // Without a target the route's last point is where it stops.
    if (!target && !points.empty()) area.center = points.back();
    // Must follow the use of points.back(), since the move gives the points away.
    brain_.setRoute(std::move(points), area);
    plannedFor_ = car.ref();
    planned_ = true;
}

void Autopilot::onFixedStep() {
    if (!driving) {
        planned_ = false;
        return;
    }
    Object* car = vehicleToDrive();
    auto* vc = car ? car->findComponent<VehicleController>() : nullptr;
    if (!vc) return;
    // Checked before planning: with neither target nor points, the target area would stay centred
    // on the world origin.
    if (!target && (!route || route->children().empty())) {
        vc->throttleInput = 0;
        vc->brakeInput = 1;  // nowhere to go
        return;
    }
    Vec3 here = car->transform().position();
    // A fresh brain is built here, so progress along the old route is lost.
    if (!planned_ || plannedFor_.get() != car || glm::length(here - lastPosition_) > kJumpMetres) plan(*car, *vc);
    lastPosition_ = here;

    AutopilotBrain::VehicleState state{here, car->transform().forward(), vc->speedKmh};
    AutopilotBrain::Command c = brain_.update(state, TimeState::fixedDeltaTime);
    vc->steerInput = c.steer;
    vc->throttleInput = c.throttle;
    vc->brakeInput = c.brake;
    vc->handbrake = false;
    nextWaypoint = brain_.nextWaypoint();
    stuck = brain_.stuck();
    arrived = brain_.arrived();
}

std::optional<std::string> Autopilot::validate() const {
    if (!std::isfinite(cruiseKmh) || cruiseKmh <= 0) return "cruiseKmh must be a positive number";
    // Values between 0 and 1 pass, but roadTo raises them to 1.
    if (!std::isfinite(roadSpacing) || roadSpacing <= 0) return "roadSpacing must be a positive number";
    return std::nullopt;
}

void Autopilot::describe(TypeBuilder<Autopilot>& t) {
    t.field("route", &Autopilot::route)
        .field("target", &Autopilot::target)
        .field("cruiseKmh", &Autopilot::cruiseKmh)
        .field("roadSpacing", &Autopilot::roadSpacing)
        .state("vehicle", &Autopilot::vehicle)
        .state("driving", &Autopilot::driving)
        .state("nextWaypoint", &Autopilot::nextWaypoint)
        .state("stuck", &Autopilot::stuck)
        .state("arrived", &Autopilot::arrived);
}

}  // namespace tp
