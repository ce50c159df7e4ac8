/*
 * Checks that bad physics numbers are stopped, whether they come from a scene text, from code or
 * as live input. Scene data goes through loadText, which must return an error and leave no object
 * behind; components built in code are asked directly through validate(). Bad input to a running
 * vehicle is not an error but counts as no input. A last scene with sound values shows that the
 * checks let good data through and that overrides reach the tuning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/World.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/PhysicsComponentFixture.h"
#include "platform/physics/VehicleController.h"

namespace tp::testing {
namespace {

using BadPhysicsData = PhysicsComponentTest;

// The message is matched as a substring, so an entry may give just the component and field where
// the rest of the wording does not matter.
struct BadCase {
    const char* component;  // one JSON component
    const char* message;    // part of the load error
};

TEST_F(BadPhysicsData, FailsTheSceneLoadNamingTheComponentAndTheMistake) {
    const BadCase cases[] = {
        {R"({ "type": "Body", "mass": -1 })", "Body: mass must be a number of 0 or more"},
        {R"({ "type": "Body", "drag": -0.5 })", "Body: drag"},
        {R"({ "type": "BoxCollider", "size": [1, 0, 1] })", "BoxCollider: a box needs a positive size"},
        {R"({ "type": "SphereCollider", "radius": 0 })", "SphereCollider: a sphere needs a positive radius"},
        {R"({ "type": "CapsuleCollider", "radius": -2 })", "CapsuleCollider: a capsule needs a positive radius"},
        {R"({ "type": "CapsuleCollider", "direction": 3 })", "CapsuleCollider: direction"},
        {R"({ "type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 5] })",
         "MeshCollider: a triangle index points past the vertices"},
        {R"({ "type": "MeshCollider", "isTrigger": true, "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 2] })",
         "MeshCollider: a mesh cannot be a trigger"},
        {R"({ "type": "VehicleController", "tuning": 12 })", "VehicleController: tuning must be 0 to 9"},
        {R"({ "type": "VehicleController", "overrides": [ { "field": "wheelRadius", "value": 0 } ] })",
         "VehicleController: wheelRadius"},
        {R"({ "type": "VehicleController", "overrides": [ { "field": "mass", "value": -800 } ] })", "VehicleController: mass"},
        {R"({ "type": "VehicleController", "overrides": [ { "field": "turbo", "value": 2 } ] })",
         "VehicleController: overrides: 'turbo' is not a tuning number"},
        {R"({ "type": "Autopilot", "cruiseKmh": 0 })", "Autopilot: cruiseKmh must be a positive number"},
        {R"({ "type": "VehicleCamera", "smoothing": -1 })", "VehicleCamera: smoothing"},
    };
    for (const BadCase& c : cases) {
        // Wraps the component in the smallest scene that can hold it, so the component is the only
        // thing that can fail.
        std::string scene = std::string(R"({ "objects": [ { "name": "Thing", "components": [ )") + c.component + " ] } ] }";
        auto error = loadText(scene);
        ASSERT_TRUE(error) << c.component;
        EXPECT_NE(error->find("test.json"), std::string::npos) << *error;
        EXPECT_NE(error->find(c.message), std::string::npos) << *error;
        // A failed load must not leave a half-built object. The cases share one runtime, so a
        // leftover Thing would also upset the cases after it.
        EXPECT_EQ(rt->world().findByName("Thing"), nullptr);
    }
}

// Numbers JSON cannot carry, set by code or a scenario.
TEST_F(BadPhysicsData, NotANumberIsRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These components belong to no object or world: validate() has to work from the fields alone.
    // A true result means it found an error.
    Body rb;
    rb.mass = nan;
    EXPECT_TRUE(rb.validate());
    SphereCollider sphere;
    // One bad coordinate out of three is enough for a refusal.
    sphere.center.y = nan;
    EXPECT_TRUE(sphere.validate());
    VehicleController vc;
    vc.overrides = {{"engineForce", nan}};
    // Asserted first because the next line dereferences the result, which would be invalid if
    // there were no error.
    ASSERT_TRUE(vc.validate());
    EXPECT_NE(vc.validate()->find("engineForce"), std::string::npos);
}

// A NaN input must not reach the simulation; the vehicle takes it as none.
TEST_F(BadPhysicsData, ANotANumberInputIsTakenAsNone) {
    ground();
    auto& v = rt->world().createObject("Car");
    auto& vc = v.attach<VehicleController>();
    // Lets the car settle before the bad values arrive, so they meet a vehicle that is already
    // being simulated.
    run(0.5);
    vc.throttleInput = std::numeric_limits<float>::quiet_NaN();
    vc.steerInput = std::numeric_limits<float>::infinity();
    run(1);
    Vec3 p = v.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // Staying near z = 0 shows that the NaN throttle gave no drive, where a finite position alone
    // would also allow full throttle.
    EXPECT_NEAR(p.z, 0, 0.1f);
    EXPECT_EQ(vc.wheelsOnGround, 4);
}

TEST_F(BadPhysicsData, GoodDataLoads) {
    auto error = loadText(R"({ "objects": [ { "name": "Car", "position": [0, 1, 0], "components": [
        { "type": "VehicleController", "tuning": 9, "overrides": [ { "field": "engineForce", "value": 6000 } ] },
        { "type": "Body", "mass": 1500 },
        { "type": "CapsuleCollider", "radius": 0.4, "height": 2, "direction": 2 } ] } ] })");
    // The message dereferences error only when the assertion fails, which is when there is one.
    ASSERT_FALSE(error) << *error;
    auto* vc = rt->world().findByName("Car")->findComponent<VehicleController>();
    EXPECT_EQ(vc->effectiveTuning().engineForce, 6000);
    // An override replaces its own field only. The mass is still that of preset 9, and the 1500 on
    // the Body does not change the tuning.
    EXPECT_EQ(vc->effectiveTuning().mass, VehicleTuning::preset(9).mass);
}

}  // namespace
}  // namespace tp::testing
