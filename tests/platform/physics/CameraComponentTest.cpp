#include <gtest/gtest.h>

#include "platform/World.h"
#include "platform/physics/PhysicsComponentFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehicleCamera.h"
#include "platform/terrain/Terrain.h"

namespace tp::testing {
namespace {

class Camera : public PhysicsComponentTest {
protected:
    void SetUp() override {
        PhysicsComponentTest::SetUp();
        target = &rt->world().createObject("Target");
        cam = &rt->world().createObject("Camera").attach<VehicleCamera>();
        cam->target = target->ref();
    }
    Vec3 camAt() const { return cam->transform().position(); }
    Object* target = nullptr;
    VehicleCamera* cam = nullptr;
};

TEST_F(Camera, RestsBehindAndAboveAndFollowsSmoothly) {
    rt->frame();
    // One frame is enough at the start: the camera is already at rest 9 m behind and 2.4 m above
    // the target, with no approach from elsewhere.
    EXPECT_NEAR(glm::distance(camAt(), Vec3(0, 2.4f, -9)), 0, 1e-4f);
    EXPECT_GT(cam->transform().forward().z, 0.9f);  // looking at the target

    target->transform().localPosition = Vec3(0, 0, 20);
    rt->frame();
    EXPECT_GT(camAt().z, -9);
    EXPECT_LT(camAt().z, 5);  // on its way, not there at once
    run(3);
    // Behind a target at z = 20 means z = 20 - 9 = 11.
    EXPECT_NEAR(glm::distance(camAt(), Vec3(0, 2.4f, 11)), 0, 0.05f);

    cam->distance = 6;
    cam->height = 3;
    target->transform().localRotation = eulerDegrees(0, 90, 0);  // now facing +x
    run(3);
    // Facing +x, 6 m behind is x = -6, while z stays with the target.
    EXPECT_NEAR(glm::distance(camAt(), Vec3(-6, 3, 20)), 0, 0.05f);
}

TEST_F(Camera, NeverGoesIntoTheTerrain) {
    auto& t = rt->world().createObject("Land").attach<Terrain>();
    t.samples = 129;
    t.cellSize = 2;
    t.heightScale = 40;  // steep hills behind and between
    t.frequency = 0.02f;
    float lowest = 1e9f;
    for (float x = -80; x <= 80; x += 20)
        for (float z = -80; z <= 80; z += 20) {
            target->transform().localPosition = Vec3(x, t.heightAt(x, z), z);
            target->transform().localRotation = eulerDegrees(0, x * 3 + z, 0);
            for (int i = 0; i < 4; ++i) {
                rt->frame();
                Vec3 c = camAt();
                lowest = std::min(lowest, c.y - (t.heightAt(c.x, c.z) + cam->groundClearance));
            }
        }
    EXPECT_GE(lowest, -1e-3f);
}

TEST_F(Camera, KeepsItsBallOutOfWallsAndRisesOverTheRoofWhenTooNear) {
    // A wall across the view, 4 m and then 1.5 m behind the target.
    auto& wall = rt->world().createObject("Wall");
    wall.attach<BoxCollider>().size = {20, 3, 0.5f};
    for (float gap : {4.0f, 1.5f}) {
        wall.transform().localPosition = Vec3(0, 0, -gap);
        rt->runFrames(2);  // the wall's body goes where it was put at the next step
        for (int i = 0; i < 30; ++i) {
            rt->frame();
            ASSERT_FALSE(cam->insideCollider()) << "gap " << gap << " frame " << i << " at z " << camAt().z;
            // On the near side of the wall, or above it.
            EXPECT_TRUE(camAt().z > -gap + VehicleCamera::kRadius * 0.5f || camAt().y > 1.5f + VehicleCamera::kRadius * 0.5f)
                << camAt().y << " " << camAt().z;
        }
    }
    // Never nearer the middle than past its end: over the top, looking down.
    EXPECT_GT(camAt().y, 2.4f);
    EXPECT_LT(cam->transform().forward().y, -0.15f);
    wall.transform().localPosition = Vec3(0, 0, -40);
    run(3);
    EXPECT_NEAR(glm::distance(camAt(), Vec3(0, 2.4f, -9)), 0, 0.05f);
}

TEST_F(Camera, LeadsIntoATurn) {
    rt->frame();
    // Turning right (towards +x) at a steady rate: the camera stands behind
    // where the target is heading, not where it faces.
    for (int i = 0; i < 60; ++i) {
        target->transform().localRotation = eulerDegrees(0, float(i) * 1.0f, 0);
        rt->frame();
    }
    Vec3 facing = target->transform().forward();
    Vec3 toCamera = glm::normalize(Vec3(camAt().x, 0, camAt().z));
    // Behind and to the left of the line it faces along: swung into the turn.
    EXPECT_LT(glm::dot(toCamera, facing), -0.9f);
    EXPECT_LT(glm::cross(facing, toCamera).y, 0.0f);
}

}  // namespace
}  // namespace tp::testing
