/*
 * Checks the driving decisions of AutopilotBrain, first alone and then in a closed loop. The early
 * tests hand update() an invented position, heading and speed in km/h and look at the steer,
 * throttle and brake it returns, with no physics involved. The last test lets those commands drive
 * a RaycastVehicle in a PhysicsWorld and feeds the resulting state into the next update. A route
 * is set before the first update, and the brain keeps its progress, arrival and stuck state from
 * one update to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/AutopilotBrain.h"
#include "platform/physics/PhysicsFixtures.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastVehicle.h"

namespace tp {
namespace {

// Seconds per update, and per world step in the closed loop; the two must agree for the brain's
// timing to match the motion.
constexpr double kStep = 0.02;
const glm::vec3 kNorth(0, 0, 1);

// A straight path north along x = 0, 200 m, ending in a 10 m square.
AutopilotBrain straightRoute(float cruiseKmh = 45) {
    AutopilotBrain::Settings s;
    s.cruiseKmh = cruiseKmh;
    AutopilotBrain b(s);
    std::vector<glm::vec3> points;
    // Twenty points, z = 0 to 190, take indices 0 to 19; the target at z = 200 then counts as
    // waypoint 20.
    for (int z = 0; z < 200; z += 10) points.push_back({0, 0, float(z)});
    b.setRoute(points, {{0, 0, 200}, {5, 2, 5}});
    return b;
}

TEST(AutopilotBrainTest, SteersBackTowardsThePath) {
    struct Case {
        float x;
        float sign;
    };
    // A car at x = -3 has the path on its +x side and needs positive steer; at x = 3 it needs
    // negative steer. On the path the steer has to be close to zero.
    for (Case c : {Case{-3, 1}, Case{3, -1}, Case{0, 0}}) {
        AutopilotBrain b = straightRoute();
        auto cmd = b.update({{c.x, 0, 20}, kNorth, 20}, kStep);
        if (c.sign == 0)
            EXPECT_NEAR(cmd.steer, 0, 1e-3f);
        else
            EXPECT_GT(cmd.steer * c.sign, 0.1f) << "from x = " << c.x;
    }
    AutopilotBrain b = straightRoute();
    auto cmd = b.update({{0, 0, 20}, -kNorth, 0}, kStep);
    // Only the size is checked, because with the path straight behind either direction of turn is
    // as good.
    EXPECT_EQ(std::abs(cmd.steer), 1.0f) << "facing away: full lock";
}

TEST(AutopilotBrainTest, HoldsCruiseSpeedOnAStraightAndSlowsForAHairpin) {
    AutopilotBrain straight = straightRoute(45);
    auto slow = straight.update({{0, 0, 20}, kNorth, 20}, kStep);
    EXPECT_GT(slow.throttle, 0.5f);
    auto cruising = straight.update({{0, 0, 21}, kNorth, 45}, kStep);
    EXPECT_LT(cruising.throttle, 0.3f);
    EXPECT_EQ(cruising.brake, 0.0f);

    AutopilotBrain hairpin;
    // The three middle points lie on a half circle of radius 6 m around (6, 0, 40). At 45 km/h, or
    // 12.5 m/s, it would take 12.5 * 12.5 / 6 = 26 m/s² sideways, far more than tyres hold, so
    // braking has to start before the bend.
    hairpin.setRoute({{0, 0, 0}, {0, 0, 40}, {6, 0, 46}, {12, 0, 40}, {12, 0, -40}}, {{12, 0, -60}, {5, 2, 5}});
    auto cmd = hairpin.update({{0, 0, 30}, kNorth, 45}, kStep);
    EXPECT_GT(cmd.brake, 0.2f) << "45 km/h ten metres before a hairpin";
}

TEST(AutopilotBrainTest, EasesOffDownhill) {
    AutopilotBrain flat = straightRoute(60);
    AutopilotBrain down(AutopilotBrain::Settings{});
    down.settings().cruiseKmh = 60;
    std::vector<glm::vec3> points;
    // Drops 0.2 m per metre, so the car at z = 50 is placed at y = -10. Cruise and current speed
    // are the same on both routes, which leaves the grade as the cause of any difference.
    for (int z = 0; z < 200; z += 10) points.push_back({0, -0.2f * float(z), float(z)});
    down.setRoute(points, {{0, -40, 200}, {5, 2, 5}});
    auto onFlat = flat.update({{0, 0, 50}, kNorth, 50}, kStep);
    auto onSlope = down.update({{0, -10, 50}, kNorth, 50}, kStep);
    EXPECT_GT(onFlat.throttle, 0.0f);
    EXPECT_GT(onSlope.brake, 0.0f) << "50 km/h is too fast down a 20 % grade";
}

TEST(AutopilotBrainTest, StopsInsideTheTargetAndReportsArrival) {
    AutopilotBrain b = straightRoute();
    // 40 km/h is 11.1 m/s; stopping from that within 15 m takes about 4.1 m/s², hence a firm brake
    // already here.
    auto approaching = b.update({{0, 0, 185}, kNorth, 40}, kStep);
    EXPECT_GT(approaching.brake, 0.3f) << "15 m before the end at 40 km/h";
    EXPECT_FALSE(b.arrived());
    auto inside = b.update({{0, 0, 199.7f}, kNorth, 1.5f}, kStep);
    EXPECT_EQ(inside.brake, 1.0f);
    EXPECT_EQ(inside.throttle, 0.0f);
    // Being inside the target is not enough to arrive: the car must also have come nearly to rest,
    // here 0.2 km/h.
    b.update({{0, 0, 199.8f}, kNorth, 0.2f}, kStep);
    EXPECT_TRUE(b.arrived());
    // The target's extents are half sizes: 4 m off the centre is within the 5 m, 6 m is not.
    EXPECT_TRUE(b.inTarget({4, 0, 204}));
    EXPECT_FALSE(b.inTarget({6, 0, 200}));
    EXPECT_EQ(b.nextWaypoint(), 20);
}

TEST(AutopilotBrainTest, BacksUpWhenPinnedAndReportsStuckAfterTenSecondsWithoutProgress) {
    AutopilotBrain b = straightRoute();
    const glm::vec3 wall(0, 0, 50);
    bool reversed = false;
    // About 495 updates at one spot bring the clock to 9.9 s, just short of the limit; the ten
    // updates after the loop add 0.2 s and pass it.
    for (int i = 0; i < int(9.9 / kStep); ++i) {
        auto c = b.update({wall, kNorth, 0}, kStep);
        reversed = reversed || c.throttle < 0;
        ASSERT_FALSE(b.stuck()) << "at " << i * kStep << " s";
    }
    EXPECT_TRUE(reversed);
    for (int i = 0; i < 10; ++i) b.update({wall, kNorth, 0}, kStep);
    EXPECT_TRUE(b.stuck());
    // Three metres on is enough to count as progress. At z = 53 the point at z = 50 lies behind,
    // so the next one is index 6, at z = 60.
    b.update({wall + glm::vec3(0, 0, 3), kNorth, 10}, kStep);
    EXPECT_FALSE(b.stuck()) << "progress again";
    EXPECT_EQ(b.nextWaypoint(), 6);
}

// Every tuning, driven by the autopilot on a carved road over gentle hills:
// two bends, 240 m of road, the parking square about 200 m from the start.
TEST(AutopilotBrainTest, EveryTuningDrivesTheTwoBendCourseAndStopsInTheTarget) {
    auto hf = Heightfield::generate(testing::twoBendCourse());
    auto road = hf.roadPolyline(10);
    ASSERT_GT(glm::length(road.back() - road.front()), 195.0f);
    const AutopilotBrain::TargetArea target{road.back(), {4, 2, 6}};
    for (int preset = 0; preset < VehicleTuning::kPresetCount; ++preset) {
        PhysicsWorld world;
        world.createBody(testing::groundFrom(hf));
        glm::vec3 dir = road[1] - road[0];
        // Starts above the road's first point, facing along its first stretch. Yaw 0 looks along
        // +z, hence atan2 takes x before z.
        RaycastVehicle v(world, VehicleTuning::preset(preset), road[0] + glm::vec3(0, 1.2f, 0),
                         testing::yawDegrees(glm::degrees(std::atan2(dir.x, dir.z))));
        AutopilotBrain::Settings s;
        s.maxSteerDegrees = v.tuning().maxSteerDegrees;
        // Distance between a front and a rear wheel along the car. It differs between tunings, as
        // the steering limit may, so both are read from the vehicle.
        s.wheelBase = v.tuning().wheelPositions[0].z - v.tuning().wheelPositions[2].z;
        AutopilotBrain brain(s);
        // The first point is where the car starts and the last is the target's centre, so neither
        // is given as a waypoint.
        brain.setRoute(std::vector<glm::vec3>(road.begin() + 1, road.end() - 1), target);
        float worstOffRoad = 0;
        double t = 0;
        // Arriving, getting stuck or 60 s ends the drive; the checks below tell which it was.
        for (; t < 60 && !brain.arrived() && !brain.stuck(); t += kStep) {
            auto c = brain.update({v.position(), v.forward(), v.speedKmh()}, kStep);
            v.setSteer(c.steer);
            v.setThrottle(c.throttle);
            v.setBrake(c.brake);
            world.step(kStep);
            glm::vec3 p = v.position();
            worstOffRoad = std::max(worstOffRoad, hf.roadDistance(p.x, p.z));
        }
        EXPECT_TRUE(brain.arrived()) << v.tuning().name << " after " << t << " s";
        EXPECT_TRUE(brain.inTarget(v.position())) << v.tuning().name;
        EXPECT_LT(worstOffRoad, hf.roadWidth() / 2) << v.tuning().name << " stays on the road";
        // The car's own up axis: above 0.95 means it leans less than about 18 degrees, so it has
        // not tipped over.
        EXPECT_GT((v.rotation() * glm::vec3(0, 1, 0)).y, 0.95f) << v.tuning().name;
        // Parked: it stays there.
        v.stopEngine();
        glm::vec3 parked = v.position();
        for (int i = 0; i < 100; ++i) world.step(kStep);
        EXPECT_LT(glm::length(v.position() - parked), 0.05f) << v.tuning().name;
    }
}

}  // namespace
}  // namespace tp
