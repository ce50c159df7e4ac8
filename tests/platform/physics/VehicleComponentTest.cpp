/*
 * Drives whole vehicles through the runtime and checks their motion, wheels, sound and trigger
 * events. A test makes a car, sets inputs on its controller, runs some frames and reads back the
 * transform, the controller's readings or a probe. Inputs keep their value until changed, and
 * several tests rely on a throttle set earlier. Most tests run a short while first, so the car
 * rests on its wheels before anything is measured.
 */
#include <gtest/gtest.h>

#include "platform/AudioSource.h"
#include "platform/World.h"
#include "platform/physics/PhysicsComponentFixture.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/VehicleController.h"
#include "platform/terrain/Terrain.h"

namespace tp::testing {
namespace {

class Vehicles : public PhysicsComponentTest {
protected:
    Object& car(Vec3 position, Quat rotation = Quat(1, 0, 0, 0)) {
        auto& v = rt->world().createObject("Car");
        v.tag = "Player";
        v.transform().localPosition = position;
        v.transform().localRotation = rotation;
        // The Body goes on before the controller, so the controller finds one already there when
        // it is attached.
        v.attach<Body>();
        v.attach<VehicleController>();
        return v;
    }
    // Both lookups dereference without a check, so they are only for objects made by car().
    static VehicleController& controller(Object& v) { return *v.findComponent<VehicleController>(); }
    static Body& body(Object& v) { return *v.findComponent<Body>(); }
};

TEST_F(Vehicles, AwakeMakesTheWheelsTheAudioChildAndTheChassisCollider) {
    auto& v = car(Vec3(0.0f));
    // No frame is run in this test: the wheels, audio child and collider must exist as soon as
    // attach returns.
    auto& vc = controller(v);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(vc.wheel(i), nullptr);
        EXPECT_EQ(vc.wheel(i)->tag, "Wheel");
        EXPECT_EQ(vc.wheel(i)->parent(), &v);
        EXPECT_NE(vc.wheel(i)->findComponent<SphereCollider>(), nullptr);
    }
    EXPECT_NE(v.find(VehicleController::kAudioObjectName), nullptr);
    ASSERT_NE(v.findComponent<BoxCollider>(), nullptr);
    EXPECT_NEAR(v.findComponent<BoxCollider>()->center.y, vc.groundClearance(), 1e-6f);
}

TEST_F(Vehicles, AcceleratesOnFlatGround) {
    ground();
    auto& v = car(Vec3(0.0f));
    auto& vc = controller(v);
    run(1);
    EXPECT_EQ(vc.wheelsOnGround, 4);
    EXPECT_NEAR(v.transform().position().y, 0, 0.15f);  // the origin is the ground under the vehicle
    auto* engine = v.find(VehicleController::kAudioObjectName)->findComponent<AudioSource>();
    // Read after the car has settled and before the throttle opens, as the base for the comparison
    // below.
    float idlePitch = engine->pitch;

    vc.throttleInput = 1;
    run(4);
    EXPECT_GT(vc.speedKmh, 25);
    EXPECT_GT(v.transform().position().z, 15);
    EXPECT_NEAR(v.transform().position().x, 0, 0.5f);
    EXPECT_GT(vc.engineRpm, 0);
    EXPECT_GT(engine->pitch, idlePitch);
    // Dividing by 3.6 turns km/h into m/s, so 36 km/h should match a body velocity of 10 along z.
    EXPECT_NEAR(body(v).velocity.z, vc.speedKmh / 3.6f, 0.5f);
    // The wheel objects ride with their wheels, beside the chassis and near the ground.
    Vec3 fl = v.transform().inverseTransformPoint(vc.wheel(0)->transform().position());
    // In the car's own space left is -x and front is +z, so wheel 0 must be the front left one.
    EXPECT_LT(fl.x, 0);
    EXPECT_GT(fl.z, 0);
    // On flat ground at y = 0 a wheel's centre stands one wheel radius up; the 0.2 leaves room for
    // the suspension.
    EXPECT_NEAR(vc.wheel(0)->transform().position().y, VehicleTuning::preset(0).wheelRadius, 0.2f);

    vc.throttleInput = 0;
    vc.steerInput = 1;
    run(0.5);
    EXPECT_GT(vc.wheelSteerDegrees.x, 5);  // to the right
}

TEST_F(Vehicles, HoldsOnASlopeWithTheEngineStoppedAndDrivesUpWhenStarted) {
    // A pitch of -8 degrees lifts the +z side by about 0.14 m per metre. The car gets the same
    // pitch so that it starts parallel to the slope.
    ground(Vec3(200, 1, 200), eulerDegrees(-8, 0, 0));  // rising towards +z
    auto& v = car(Vec3(0, 0.05f, 0), eulerDegrees(-8, 0, 0));
    auto& vc = controller(v);
    vc.StopEngine();
    run(1);
    // Recorded after a second of settling, so the drop onto the suspension does not count as
    // sliding.
    Vec3 parked = v.transform().position();
    run(3);
    EXPECT_LT(glm::length(v.transform().position() - parked), 0.1f);
    EXPECT_NEAR(vc.speedKmh, 0, 0.5f);

    vc.throttleInput = 1;  // no drive while stopped
    run(1);
    EXPECT_LT(glm::length(v.transform().position() - parked), 0.1f);

    // The throttle is still at 1 from above, so starting the engine is all it takes to drive off.
    vc.StartEngine();
    run(3);
    EXPECT_GT(v.transform().position().z - parked.z, 3);
    EXPECT_GT(v.transform().position().y, parked.y);
}

TEST_F(Vehicles, MadeKinematicItStaysWhereItIsAndGoesOnFromRest) {
    ground();
    auto& v = car(Vec3(0.0f));
    auto& vc = controller(v);
    vc.throttleInput = 1;
    run(3);
    ASSERT_GT(vc.speedKmh, 15);
    body(v).setKinematic(true);
    // Gives the switch one frame to take effect before the pose is recorded. After that the
    // position and rotation must stay exactly equal, not just close.
    rt->frame();
    Vec3 frozen = v.transform().position();
    Quat facing = v.transform().rotation();
    Vec3 wheel = vc.wheel(2)->transform().position();
    run(2);
    EXPECT_EQ(v.transform().position(), frozen);
    EXPECT_EQ(v.transform().rotation(), facing);
    EXPECT_LT(glm::length(vc.wheel(2)->transform().position() - wheel), 1e-3f);
    EXPECT_LT(std::abs(vc.speedKmh), 0.5f);

    body(v).setKinematic(false);
    run(0.2);
    // The throttle is still open, so some speed is expected after 0.2 s, but well under the 15
    // km/h or more it had before the freeze.
    EXPECT_LT(std::abs(vc.speedKmh), 5);  // from rest, not from the speed it had
    run(2);
    EXPECT_GT(vc.speedKmh, 10);
}

TEST_F(Vehicles, TeleportPutsItAtRestAtTheNewPlace) {
    ground();
    auto& v = car(Vec3(0.0f));
    controller(v).throttleInput = 1;
    run(2);
    controller(v).throttleInput = 0;
    // Throttle and velocity are cleared before the move, so any speed found afterwards would have
    // to come from the teleport itself.
    body(v).setVelocity(Vec3(0.0f));
    body(v).teleport(Vec3(30, 0, -40), eulerDegrees(0, 90, 0));
    run(0.5);
    EXPECT_NEAR(v.transform().position().x, 30, 0.2f);
    EXPECT_NEAR(v.transform().position().z, -40, 0.2f);
    // A yaw of 90 degrees turns forward from +z to +x.
    EXPECT_NEAR(v.transform().forward().x, 1, 0.02f);
    EXPECT_LT(std::abs(controller(v).speedKmh), 1);
}

TEST_F(Vehicles, FourWheelsInAParkingAreaAndNoneOnceHidden) {
    ground();
    auto& park = triggerBox("Park", Vec3(0, 1.5f, 0), Vec3(4, 3, 7));
    auto& counter = park.attach<WheelCounter>();
    auto& v = car(Vec3(0, 0, 0));
    run(0.5);
    EXPECT_EQ(counter.inside, 4);
    v.setShown(false);
    run(0.2);
    EXPECT_EQ(counter.inside, 0);
    v.setShown(true);
    run(0.2);
    // Counting 4 again and not 8 shows that hiding sent an Exit for each wheel.
    EXPECT_EQ(counter.inside, 4);
}

TEST_F(Vehicles, TheFrontWheelsAloneCountTwice) {
    ground();
    // The strip is centred on the front axle and only 0.6 deep, so the rear wheels stay outside
    // it.
    auto& strip = triggerBox("Strip", Vec3(0, 0.5f, VehicleTuning::preset(0).wheelPositions[0].z), Vec3(4, 1, 0.6f));
    auto& counter = strip.attach<WheelCounter>();
    car(Vec3(0.0f));
    run(0.5);
    EXPECT_EQ(counter.inside, 2);
}

// The trigger handler on the vehicle hears of every one of its colliders.
TEST_F(Vehicles, TheVehicleObjectHearsOfItsWheelsEntering) {
    ground();
    auto& coin = triggerBox("Coin", Vec3(0, 1.5f, 8), Vec3(3, 3, 0.5f));
    auto& coinProbe = coin.attach<EventProbe>();
    auto& v = car(Vec3(0.0f));
    auto& probe = v.attach<EventProbe>();
    controller(v).throttleInput = 1;
    run(4);
    // The coin is at z = 8. The car has to be well past it, so that the rear wheels have gone
    // through before the entries are counted.
    ASSERT_GT(v.transform().position().z, 12);
    EXPECT_EQ(probe.count("Enter:Coin"), 5);  // four wheels and the chassis
    for (const char* part : {"Car", "WheelFL", "WheelFR", "WheelRL", "WheelRR"})
        EXPECT_EQ(coinProbe.count(std::string("Enter:") + part), 1) << part;
}

TEST_F(Vehicles, StandsOnATerrain) {
    auto& land = rt->world().createObject("Land");
    // The land is moved so that a mix-up of local and world coordinates would show: heightAt gets
    // world x and z, and its result is used as a world height.
    land.transform().localPosition = Vec3(10, -5, 0);
    auto& terrain = land.attach<Terrain>();
    terrain.samples = 65;
    terrain.cellSize = 2;
    terrain.heightScale = 6;
    float y = terrain.heightAt(12, 4);
    // Starts 0.3 above the surface so the wheels drop onto the terrain and do not begin inside it.
    auto& v = car(Vec3(12, y + 0.3f, 4));
    run(2);
    EXPECT_EQ(controller(v).wheelsOnGround, 4);
    EXPECT_NEAR(v.transform().position().y, terrain.heightAt(12, 4), 0.4f);
}

}  // namespace
}  // namespace tp::testing
