/*
 * Drives a simulated car with the autopilot and checks where it goes, when it stops and when it
 * gives up. The helpers build a road, a parking area that counts wheels, a car and a pilot; each
 * test joins the ones it needs and then steps the runtime. The pilot does nothing until its
 * driving flag is set, so the scene can be completed first. The last test builds everything anew
 * for each run and compares hashes of the physics state.
 */
#include <gtest/gtest.h>

#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/PhysicsComponentFixture.h"
#include "platform/physics/VehicleController.h"
#include "platform/terrain/Terrain.h"

namespace tp::testing {
namespace {

class AutopilotDrive : public PhysicsComponentTest {
protected:
    // A road of about 240 m with two bends, its end some 200 m from its start,
    // and a parking area 6 m before the end.
    Terrain& course() {
        auto& land = rt->world().createObject("Land");
        auto& t = land.attach<Terrain>();
        t.seed = 11;
        t.samples = 129;
        t.cellSize = 2;
        t.heightScale = 6;
        t.roadPoints = {{-50, -100}, {-50, -40}, {0, -10}, {50, 20}, {50, 90}};
        TerrainPad start, park;
        start.center = {-50, -100};
        park.center = {50, 90};
        park.halfSize = {5, 7};
        t.pads = {start, park};
        // The reference stays usable because the terrain belongs to an object in the world;
        // callers use it to place things along the road.
        return t;
    }

    Object& parking(Vec3 at, Vec3 along) {
        auto& p = rt->world().createObject("Parking");
        p.transform().localPosition = at;
        // The height is dropped from the direction so that the area lies level even where the road
        // slopes. The direction must have a horizontal part, or there would be nothing to
        // normalise.
        p.transform().localRotation = glm::quatLookAtLH(glm::normalize(Vec3(along.x, 0, along.z)), Vec3(0, 1, 0));
        auto& box = p.attach<BoxCollider>();
        // As a trigger the box notes the car inside it instead of blocking it.
        box.isTrigger = true;
        box.size = Vec3(4, 3, 7);
        // Half of the height of 3, so the box reaches from the ground to 3 m above it.
        box.center = Vec3(0, 1.5f, 0);
        p.attach<WheelCounter>();
        return p;
    }

    Object& car(Vec3 at, Vec3 along) {
        auto& v = rt->world().createObject("Car");
        v.tag = "Player";
        // Starts slightly above the given point, so the car settles onto the ground instead of
        // starting in it.
        v.transform().localPosition = at + Vec3(0, 0.2f, 0);
        v.transform().localRotation = glm::quatLookAtLH(glm::normalize(Vec3(along.x, 0, along.z)), Vec3(0, 1, 0));
        v.attach<VehicleController>();
        return v;
    }

    // Leaves driving off and the route and vehicle unset; a null target leaves that unset too.
    Autopilot& pilot(Object* target) {
        auto& a = rt->world().createObject("Pilot").attach<Autopilot>();
        if (target) a.target = target->ref();
        return a;
    }

    // Runs until the autopilot has arrived or the time is up; the seconds it took.
    double driveUntilArrived(Autopilot& a, double limit) {
        // Time is read from the runtime, so the limit is in its seconds and does not depend on how
        // fast the test machine is.
        double t0 = rt->time().time;
        while (!a.arrived && rt->time().time - t0 < limit) rt->frame();
        return rt->time().time - t0;
    }
};

TEST_F(AutopilotDrive, ReachesAParkingArea200mAwayAlongATerrainRoad) {
    Terrain& t = course();
    auto& park = parking(t.roadPoint(-6), t.roadDirection(-6));
    auto& v = car(t.roadPoint(4), t.roadDirection(4));
    // Guards the set-up: the two points are about 100 m apart in x and 180 m in z, so roughly 206
    // m in a straight line.
    ASSERT_GT(glm::length(park.transform().position() - v.transform().position()), 190);
    Autopilot& a = pilot(&park);
    a.driving = true;  // no route and no vehicle: the road, and the vehicle in play

    double took = driveUntilArrived(a, 60);
    ASSERT_TRUE(a.arrived) << "stopped at " << v.transform().position().x << ", " << v.transform().position().z;
    // About 236 m of road in 40 s asks for an average of nearly 6 m/s, so creeping along does not
    // pass.
    EXPECT_LT(took, 40);
    EXPECT_EQ(a.vehicle.get(), &v);
    EXPECT_FALSE(a.stuck);
    EXPECT_GE(park.findComponent<WheelCounter>()->inside, 1);

    // Holds there on the brake.
    Vec3 stopped = v.transform().position();
    // Three more seconds show that arriving is a lasting state: the car stays within 0.2 m with
    // the brake held.
    run(3);
    EXPECT_LT(glm::length(v.transform().position() - stopped), 0.2f);
    EXPECT_TRUE(a.arrived);
    EXPECT_GT(v.findComponent<VehicleController>()->brakeInput, 0.5f);
}

TEST_F(AutopilotDrive, FollowsTheRouteChildrenInOrder) {
    ground(Vec3(300, 1, 300));
    auto& park = parking(Vec3(30, 0, 60), Vec3(0, 0, 1));
    auto& route = rt->world().createObject("Route");
    // The second point lies far to the left and the target to the right, so a car that skipped the
    // route would never go left.
    for (Vec3 p : {Vec3(0, 0, 30), Vec3(-30, 0, 40), Vec3(30, 0, 40)}) {
        auto& w = rt->world().createObject("W", &route);
        w.transform().localPosition = p;
    }
    auto& v = car(Vec3(0.0f), Vec3(0, 0, 1));
    Autopilot& a = pilot(&park);
    a.route = route.ref();
    a.vehicle = v.ref();
    a.driving = true;
    // Through the detour to the left before the target on the right.
    float leftmost = 0;
    double t0 = rt->time().time;
    while (!a.arrived && rt->time().time - t0 < 60) {
        rt->frame();
        leftmost = std::min(leftmost, v.transform().position().x);
    }
    EXPECT_TRUE(a.arrived);
    // The waypoint is at x = -30, so the car may cut the corner by up to 8 m but has to make the
    // detour.
    EXPECT_LT(leftmost, -22);
    // One past the last of the three children, which means that all of them have been passed.
    EXPECT_EQ(a.nextWaypoint, 3);
}

TEST_F(AutopilotDrive, AFrozenVehicleIsStuckAfterTenSeconds) {
    ground();
    auto& park = parking(Vec3(0, 0, 80), Vec3(0, 0, 1));
    auto& v = car(Vec3(0.0f), Vec3(0, 0, 1));
    // A kinematic body is not moved by forces, so the car stays put whatever the pilot does with
    // the inputs.
    v.findComponent<Body>()->setKinematic(true);
    Autopilot& a = pilot(&park);
    a.driving = true;
    // Checks at 9 s and at 10.5 s enclose the ten-second limit from both sides.
    run(9);
    EXPECT_FALSE(a.stuck);
    run(1.5);
    EXPECT_TRUE(a.stuck);
}

TEST_F(AutopilotDrive, OffItLeavesTheInputsAlone) {
    ground();
    auto& park = parking(Vec3(0, 0, 80), Vec3(0, 0, 1));
    auto& v = car(Vec3(0.0f), Vec3(0, 0, 1));
    Autopilot& a = pilot(&park);
    // The target is already set here, so only the driving flag can account for the throttle
    // staying at zero.
    run(1);
    EXPECT_EQ(v.findComponent<VehicleController>()->throttleInput, 0);
    a.driving = true;
    run(1);
    EXPECT_GT(v.findComponent<VehicleController>()->throttleInput, 0);
}

// The same level driven twice gives the same world, bit for bit; a start one
// centimetre aside gives another (so the hash does see the drive).
TEST_F(AutopilotDrive, TheSameDriveGivesTheSameStateHash) {
    // Replaces both the runtime and the physics system on each call, so nothing from an earlier
    // drive can reach the next hash.
    auto drive = [this](float aside) {
        rt = std::make_unique<Runtime>(Runtime::Config{});
        physics = std::make_shared<PhysicsSystem>();
        rt->services().addSystem(physics);
        Terrain& t = course();
        auto& park = parking(t.roadPoint(-6), t.roadDirection(-6));
        car(t.roadPoint(4) + Vec3(aside, 0, 0), t.roadDirection(4));
        pilot(&park).driving = true;
        run(8);
        return physics->world().stateHash();
    };
    uint64_t first = drive(0);
    EXPECT_EQ(drive(0), first);
    EXPECT_NE(drive(0.01f), first);
}

}  // namespace
}  // namespace tp::testing
