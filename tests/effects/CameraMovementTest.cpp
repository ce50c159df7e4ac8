#include <cmath>

#include "EffectsFixture.h"
#include "effects/CameraMovement.h"
#include "platform/Camera.h"
#include "platform/CanvasFit.h"
#include "platform/Services.h"
#include "platform/World.h"

using trailpark::CameraMovement;

namespace {

class CameraMovementTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        auto& pivot = rt->world().createObject("Pivot");
        pivot.transform().localPosition = {2, 1, 3};
        auto& cameraObject = rt->world().createObject("Camera");
        cameraObject.transform().localRotation = tp::eulerDegrees(10, 10, 0);
        camera = &cameraObject.attach<tp::Camera>();
        orbit = &rt->world().createObject("Orbit").attach<CameraMovement>();
        orbit->cam = camera->ref<tp::Camera>();
        orbit->target = pivot.ref();
        // The pointer is given in units of the default canvas across the screen.
        const auto& sys = rt->services().system();
        canvasWidth = sys.screenWidth / tp::CanvasFit{}.scaleFor(sys.screenWidth, sys.screenHeight);
        canvasHeight = sys.screenHeight / tp::CanvasFit{}.scaleFor(sys.screenWidth, sys.screenHeight);
    }

    // One frame with the pointer at (x, y) of the screen, 0..1 each.
    void pointer(float x, float y, bool down) {
        rt->services().system().pointer = {down, {x * canvasWidth, y * canvasHeight}};
        rt->frame();
    }
    tp::Vec3 cameraPosition() const { return camera->transform().position(); }
    tp::Quat cameraRotation() const { return camera->transform().rotation(); }
    tp::Vec3 pivotPosition() const { return orbit->target->transform().position(); }
    float distance() const { return glm::length(cameraPosition() - pivotPosition()); }
    // The camera's heading about the vertical, in degrees.
    float heading() const {
        tp::Vec3 f = camera->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    static void expectNear(const tp::Vec3& a, const tp::Vec3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }

    tp::Camera* camera = nullptr;
    CameraMovement* orbit = nullptr;
    float canvasWidth = 0, canvasHeight = 0;
};

TEST_F(CameraMovementTest, WithoutTouchItFollowsTheTargetAtAFixedOrientation) {
    tp::Quat before = cameraRotation();
    pointer(0.1f, 0.5f, true);
    for (float x : {0.4f, 0.9f}) pointer(x, 0.2f, true);
    EXPECT_EQ(cameraRotation(), before);
    EXPECT_NEAR(distance(), 12, 1e-3f);
    expectNear(cameraPosition(), pivotPosition() - camera->transform().forward() * 12.0f);
    expectNear(orbit->previousPosition, {0.9f, 0.2f, 0});

    orbit->target->transform().localPosition = {-5, 4, 0};
    pointer(0.9f, 0.2f, false);
    expectNear(cameraPosition(), tp::Vec3(-5, 4, 0) - camera->transform().forward() * 12.0f);
}

TEST_F(CameraMovementTest, ADragAcrossTheScreenTurnsItBy150Degrees) {
    orbit->TouchPad(true);
    tp::Vec3 restingAt = cameraPosition();
    pointer(0.0f, 0.5f, true);  // the press only records where it is
    EXPECT_EQ(cameraPosition(), restingAt);
    float start = heading();
    float tilt = camera->transform().forward().y;
    for (int i = 1; i <= 10; ++i) pointer(i / 10.0f, 0.5f + 0.04f * i, true);  // up and to the right
    EXPECT_NEAR(heading() - start, 150, 1e-2f);
    EXPECT_NEAR(distance(), 12, 1e-3f);
    expectNear(cameraPosition(), pivotPosition() - camera->transform().forward() * 12.0f);
    // The tilt stays: only the heading turns.
    EXPECT_NEAR(camera->transform().forward().y, tilt, 1e-5f);

    // Back to the left turns it back; a vertical drag turns nothing.
    pointer(0.5f, 0.9f, true);
    EXPECT_NEAR(heading() - start, 75, 1e-2f);
    pointer(0.5f, 0.1f, true);
    EXPECT_NEAR(heading() - start, 75, 1e-2f);
}

TEST_F(CameraMovementTest, WithTouchTheCameraRestsWhileThePointerIsUp) {
    orbit->TouchPad(true);
    pointer(0.2f, 0.5f, false);
    tp::Vec3 at = cameraPosition();
    orbit->target->transform().localPosition = {40, 0, 40};
    pointer(0.8f, 0.5f, false);
    EXPECT_EQ(cameraPosition(), at);
    // A new press starts from where it lands, not from the last drag.
    pointer(0.8f, 0.5f, true);
    float start = heading();
    pointer(0.9f, 0.5f, true);
    EXPECT_NEAR(heading() - start, 15, 1e-2f);
}

}  // namespace
