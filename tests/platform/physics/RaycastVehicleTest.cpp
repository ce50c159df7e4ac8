/*
 * Checks how a RaycastVehicle drives, holds, freezes and moves between places when only the
 * physics world is stepped. Controls such as throttle and steer are set on the vehicle, stay set,
 * and act during the world's steps, so tests set them and then run for some time. Most tests first
 * let the vehicle drop and settle before they measure. Its wheels have proxy bodies in the same
 * world, which is how triggers come to see each wheel apart from the chassis.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/physics/AutopilotBrain.h"
#include "platform/physics/PhysicsFixtures.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastVehicle.h"

namespace tp {
namespace {

using testing::yawDegrees;

constexpr double kStep = 0.02;

// A world with sloping ground and one vehicle. The vehicle is declared after the world, so it is
// destroyed first, while the world still exists.
struct Rig {
    PhysicsWorld world;
    BodyId ground;
    std::unique_ptr<RaycastVehicle> vehicle;

    // The ground rises towards +z, so yaw 0 faces uphill, 90 across the slope and 180 downhill.
    // The vehicle starts 1.5 m up and has to drop onto its wheels.
    explicit Rig(float slopeDegrees = 0, float yaw = 0, int preset = 3) {
        ground = world.createBody(testing::slopeGround(slopeDegrees));
        vehicle = std::make_unique<RaycastVehicle>(world, VehicleTuning::preset(preset), glm::vec3(0, 1.5f, 0), yawDegrees(yaw));
    }
    void run(double seconds) {
        // The half guards against division landing just below a whole number, where plain
        // truncation would lose a step.
        for (int i = 0; i < int(seconds / kStep + 0.5); ++i) world.step(kStep);
    }
};

// 1 when upright, 0 on its side and -1 on its roof.
float upness(const RaycastVehicle& v) { return (v.rotation() * glm::vec3(0, 1, 0)).y; }

TEST(RaycastVehicleTest, AcceleratesOnFlatGroundTheWayItPoints) {
    for (float yaw : {0.0f, 90.0f}) {
        Rig rig(0, yaw);
        RaycastVehicle& v = *rig.vehicle;
        // One second for the drop and the springs to settle, so that the starting point and speed
        // are those of a standing vehicle.
        rig.run(1);
        EXPECT_EQ(v.wheelsOnGround(), 4);
        glm::vec3 start = v.position();
        EXPECT_NEAR(v.speedKmh(), 0, 0.1f);
        v.setThrottle(1);
        rig.run(3);
        EXPECT_GT(v.speedKmh(), 30.0f);
        glm::vec3 moved = v.position() - start;
        glm::vec3 nose = yawDegrees(yaw) * glm::vec3(0, 0, 1);
        EXPECT_GT(glm::dot(moved, nose), 15.0f) << "yaw " << yaw;
        // Takes away the part of the movement along the nose. What remains is the sideways drift.
        EXPECT_LT(glm::length(moved - nose * glm::dot(moved, nose)), 0.3f) << "straight on";
        EXPECT_GT(upness(v), 0.99f);
        EXPECT_GT(v.engineRpm(), 0.2f);
    }
}

TEST(RaycastVehicleTest, SteersToTheRightForPositiveSteerAndBacksUpForNegativeThrottle) {
    Rig rig;
    RaycastVehicle& v = *rig.vehicle;
    rig.run(1);
    v.setThrottle(0.6f);
    v.setSteer(1);
    rig.run(1.5);
    EXPECT_GT(v.steerAngleDegrees(), 5.0f);
    // The vehicle starts facing +z with no x part, so a positive x here means it has turned right.
    EXPECT_GT(v.forward().x, 0.2f) << "right is +x when facing +z";
    EXPECT_GT(v.position().x, 0.3f);

    // A fresh rig, so the turn just made has no effect on the reversing.
    Rig back;
    back.run(1);
    back.vehicle->setThrottle(-1);
    back.run(2);
    EXPECT_LT(back.vehicle->speedKmh(), -8.0f);
    // Speed is negative in reverse, so the limit is a lower bound, with 1 km/h of tolerance.
    EXPECT_GT(back.vehicle->speedKmh(), -back.vehicle->tuning().reverseSpeedKmh - 1) << "no faster than its reverse top speed";
    EXPECT_LT(back.vehicle->position().z, -2.0f);
}

TEST(RaycastVehicleTest, WithTheEngineStoppedItHoldsStillOnASlopeAndDrivesOnWhenStarted) {
    for (float slope : {10.0f, 15.0f}) {
        for (float yaw : {0.0f, 90.0f, 180.0f}) {
            Rig rig(slope, yaw);
            RaycastVehicle& v = *rig.vehicle;
            // Stopped before the first step, so the vehicle lands on the slope and has to come to
            // a hold with no help from the driver.
            v.stopEngine();
            rig.run(2);
            EXPECT_TRUE(v.holding()) << slope << " deg, heading " << yaw;
            glm::vec3 start = v.position();
            glm::quat startRot = v.rotation();
            // The largest movement in a single step. Shaking back and forth would hardly change
            // the distance between start and end, but it shows here.
            float worstStep = 0;
            glm::vec3 last = start;
            for (int i = 0; i < 500; ++i) {
                rig.world.step(kStep);
                worstStep = std::max(worstStep, glm::length(v.position() - last));
                last = v.position();
            }
            // 3 cm in ten seconds: a hold that merely slowed the slide would fail.
            EXPECT_LT(glm::length(v.position() - start), 0.03f) << slope << " deg, heading " << yaw;
            EXPECT_LT(worstStep, 0.001f) << "no jitter";
            // Allows a turn of about half a degree, and accepts either sign of the quaternion.
            EXPECT_GT(std::abs(glm::dot(v.rotation(), startRot)), 0.99999f);
            EXPECT_EQ(v.engineRpm(), 0.0f);

            v.startEngine();
            v.setThrottle(1);
            rig.run(2);
            // Measures distance and not direction, since the headings lead uphill, across and
            // downhill.
            EXPECT_GT(glm::length(v.position() - start), 1.5f) << slope << " deg, heading " << yaw;
        }
    }
}

TEST(RaycastVehicleTest, StoppingTheEngineWhileRollingBringsItToRest) {
    Rig rig(12, 180);  // facing downhill
    RaycastVehicle& v = *rig.vehicle;
    v.setThrottle(1);
    rig.run(3);
    ASSERT_GT(v.speedKmh(), 20.0f);
    // On this slope gravity goes on pulling the vehicle forwards, so letting go of the throttle
    // would not bring it to rest. Stopping the engine has to.
    v.setThrottle(0);
    v.stopEngine();
    rig.run(4);
    EXPECT_NEAR(v.speedKmh(), 0, 0.05f);
    EXPECT_TRUE(v.holding());
}

TEST(RaycastVehicleTest, MadeKinematicItStaysPutAndMadeDynamicItGoesOnFromRest) {
    Rig rig(8);
    RaycastVehicle& v = *rig.vehicle;
    v.setThrottle(1);
    rig.run(2);
    ASSERT_GT(v.speedKmh(), 10.0f);
    v.setKinematic(true);
    EXPECT_TRUE(v.kinematic());
    glm::vec3 frozen = v.position();
    // Wheel proxies are bodies of their own and could move on while the chassis is frozen, so one
    // is checked as well.
    glm::vec3 wheel = rig.world.position(v.wheelProxy(2));
    rig.run(2);
    EXPECT_EQ(v.position(), frozen);
    EXPECT_EQ(rig.world.position(v.wheelProxy(2)), wheel);
    EXPECT_EQ(v.speedKmh(), 0.0f);

    v.setKinematic(false);
    rig.world.step(kStep);
    // The vehicle was doing more than 10 km/h when it was frozen. One step after release it must
    // not have that speed back.
    EXPECT_LT(std::abs(v.speedKmh()), 2.0f) << "from rest";
    rig.run(2);
    // The throttle was set before the freeze and not touched since, so it has to outlast both
    // switches.
    EXPECT_GT(v.speedKmh(), 8.0f);
}

TEST(RaycastVehicleTest, EachWheelProxyFollowsItsWheelAndEntersTriggersOnItsOwn) {
    Rig rig;
    RaycastVehicle& v = *rig.vehicle;
    v.setWheelUserValue(77);
    // A thin strip across the path, from z = 11.7 to 12.3 and 8 m wide, so wheels on both sides
    // cross it.
    BodyId strip = rig.world.createBody(testing::triggerBox({4, 0.5f, 0.3f}, {0, 0.5f, 12}, 5));
    rig.run(1);
    v.setThrottle(0.4f);
    // Keyed by the index of the proxy body, which stays the same for the whole drive.
    std::map<uint32_t, int> entries, exits;
    size_t mostInOneStep = 0;
    for (int i = 0; i < 300; ++i) {
        rig.world.step(kStep);
        for (int w = 0; w < 4; ++w)
            ASSERT_LT(glm::length(rig.world.position(v.wheelProxy(w)) - v.wheelPose(w).position), 1e-4f);
        size_t wheelsThisStep = 0;
        for (auto& e : rig.world.triggerEvents()) {
            // The chassis crosses the strip too. The tag leaves it out of the count.
            if (rig.world.tag(e.other) != "Wheel") continue;
            EXPECT_EQ(e.trigger, strip);
            EXPECT_EQ(e.otherUser, 77u);
            if (e.phase == TriggerPhase::Enter) {
                ++entries[e.other.index];
                ++wheelsThisStep;
            }
            if (e.phase == TriggerPhase::Exit) ++exits[e.other.index];
        }
        // Remembers the busiest step. The rear wheels arrive later, so four in one step would mean
        // the wheels were not told apart by position.
        mostInOneStep = std::max(mostInOneStep, wheelsThisStep);
    }
    ASSERT_GT(v.position().z, 20.0f) << "drove across the strip";
    ASSERT_EQ(entries.size(), 4u);
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(entries[v.wheelProxy(w).index], 1) << "wheel " << w;
        EXPECT_EQ(exits[v.wheelProxy(w).index], 1) << "wheel " << w;
    }
    EXPECT_EQ(mostInOneStep, 2u) << "the two front wheels reach the strip together: two entries";
}

TEST(RaycastVehicleTest, TheUprightHelpTurnsItWheelsDownWhileAirborne) {
    // The same drop with and without the help. The second run shows that the landing on the wheels
    // is not due to the shape or the fall.
    for (float assist : {1.0f, 0.0f}) {
        PhysicsWorld world;
        world.createBody(testing::slopeGround());
        VehicleTuning t = VehicleTuning::preset(3);
        t.uprightAssist = assist;
        // Half a turn about z puts the roof down and leaves the nose pointing to +z.
        RaycastVehicle v(world, t, {0, 8, 0}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
        for (int i = 0; i < 200; ++i) world.step(kStep);
        if (assist > 0) {
            EXPECT_GT(upness(v), 0.99f) << "dropped upside down, it lands on its wheels";
            EXPECT_EQ(v.wheelsOnGround(), 4);
        } else {
            EXPECT_LT(upness(v), -0.9f) << "without the help it lands on its roof";
        }
    }
}

TEST(RaycastVehicleTest, TeleportPutsItAtRestAtTheNewPlace) {
    Rig rig;
    RaycastVehicle& v = *rig.vehicle;
    v.setThrottle(1);
    v.setSteer(0.5f);
    rig.run(2);
    // Controls are cleared before the move. A throttle still set would drive the vehicle off again
    // in the two seconds below.
    v.setThrottle(0);
    v.setSteer(0);
    v.teleport({20, 1.5f, -30}, yawDegrees(45));
    // Read before any step, so the teleport itself must clear the speed.
    EXPECT_EQ(v.speedKmh(), 0.0f);
    EXPECT_NEAR(glm::length(v.position() - glm::vec3(20, 1.5f, -30)), 0, 1e-4f);
    // The proxies have to move in the same call. If they waited for the next step, triggers could
    // find them at the old place.
    for (int w = 0; w < 4; ++w) EXPECT_LT(glm::length(rig.world.position(v.wheelProxy(w)) - glm::vec3(20, 1.5f, -30)), 3.0f);
    rig.run(2);
    // Height is left out, because the vehicle still drops from 1.5 m onto its wheels.
    EXPECT_LT(glm::length(glm::vec2(v.position().x - 20, v.position().z + 30)), 0.3f);
    EXPECT_NEAR(std::abs(glm::dot(v.rotation(), yawDegrees(45))), 1, 1e-3f);
}

TEST(RaycastVehicleTest, DisablingTakesTheVehicleAndItsWheelsOutOfTheWorld) {
    Rig rig;
    RaycastVehicle& v = *rig.vehicle;
    // Large enough to hold the whole vehicle, so the chassis and the proxies are inside when it is
    // disabled.
    BodyId pad = rig.world.createBody(testing::triggerBox({5, 2, 5}, {0, 0, 0}));
    rig.run(0.5);
    v.setEnabled(false);
    rig.world.step(kStep);
    int exits = 0;
    for (auto& e : rig.world.triggerEvents()) exits += e.trigger == pad && e.phase == TriggerPhase::Exit;
    EXPECT_EQ(exits, 5) << "the chassis and four wheels";
    glm::vec3 parked = v.position();
    rig.run(1);
    // Compared exactly: gravity must not reach a disabled vehicle in that second.
    EXPECT_EQ(v.position(), parked);
    v.setEnabled(true);
    rig.run(1);
    EXPECT_EQ(v.wheelsOnGround(), 4);
}

TEST(RaycastVehicleTest, WorldGoneFirstLeavesTheVehicleInert) {
    auto world = std::make_unique<PhysicsWorld>();
    RaycastVehicle v(*world, VehicleTuning::preset(0), {0, 1, 0}, glm::quat(1, 0, 0, 0));
    // The vehicle now outlives its world. The calls below must not touch it, and neither must the
    // vehicle's destructor when the test ends.
    world.reset();
    EXPECT_EQ(v.speedKmh(), 0.0f);
    v.setThrottle(1);
    v.teleport({0, 0, 0}, glm::quat(1, 0, 0, 0));
}

TEST(RaycastVehicleTest, TheSameDriveGivesTheSameStateHash) {
    // Makes the terrain, world, vehicle and autopilot anew for each run, so nothing learned in one
    // drive can affect the next.
    auto drive = [](float steerBias) {
        auto hf = Heightfield::generate(testing::twoBendCourse());
        PhysicsWorld w;
        w.createBody(testing::groundFrom(hf));
        auto road = hf.roadPolyline(10);
        RaycastVehicle v(w, VehicleTuning::preset(6), road[0] + glm::vec3(0, 1.2f, 0), glm::quat(1, 0, 0, 0));
        AutopilotBrain brain;
        brain.setRoute(road, {road.back(), {4, 2, 6}});
        for (int i = 0; i < 600; ++i) {
            // The autopilot steers by the state the last step left, and its output acts in the
            // next one. A tiny difference is thus fed back and grows over the 12 s.
            auto c = brain.update({v.position(), v.forward(), v.speedKmh()}, kStep);
            v.setSteer(c.steer + steerBias);
            v.setThrottle(c.throttle);
            v.setBrake(c.brake);
            w.step(kStep);
        }
        return w.stateHash();
    };
    uint64_t first = drive(0);
    EXPECT_EQ(drive(0), first);
    // Shows that the hash responds to a steering change of 0.01, so the equality above means
    // something.
    EXPECT_NE(drive(0.01f), first);
}

}  // namespace
}  // namespace tp
