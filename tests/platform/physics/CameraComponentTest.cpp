#include <gtest/gtest.h>

#include "platform/World.h"
#include "platform/physics/PhysicsComponentFixture.h"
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
    EXPECT_NEAR(glm::distance(camAt(), Vec3(0, 2.4f, -9)), 0, 1e-4f);
    EXPECT_GT(cam->transform().forward().z, 0.9f);  // looking at the target

    target->transform().localPosition = Vec3(0, 0, 20);
    rt->frame();
    EXPECT_GT(camAt().z, -9);
    EXPECT_LT(camAt().z, 5);  // on its way, not there at once
    run(3);
    EXPECT_NEAR(glm::distance(camAt(), Vec3(0, 2.4f, 11)), 0, 0.05f);

    cam->distance = 6;
    cam->height = 3;
    target->transform().localRotation = eulerDegrees(0, 90, 0);  // now facing +x
    run(3);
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

}  // namespace
}  // namespace tp::testing
