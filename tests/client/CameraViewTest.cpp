/*
 * Loads a small driving scene with one object placed between the chase camera and a magenta jeep,
 * runs it, then judges the result from both the camera's position and the pixels drawn. The jeep
 * stands at the origin and the camera follows it on the negative z side, so a larger z means a
 * camera closer to the jeep. Each test calls the loader first, as the measurements read the
 * running game.
 */
#include "OffscreenGameTest.h"
#include "platform/Object.h"
#include "platform/World.h"

namespace tp::client {
namespace {

using test::fixtureGame;
using test::TempDir;

// The driving camera behind a magenta vehicle, with something in the way:
// what is drawn must still show the vehicle.
class CameraViewTest : public test::OffscreenGameTest {
protected:
    // The obstacle text is spliced in after a trailing comma, so it must hold at least one JSON
    // object; an empty string would leave the list malformed.
    void load(const std::string& obstacle) {
        std::string json = R"({ "objects": [
          { "name": "Ground", "components": [ { "type": "BoxCollider", "size": [120, 1, 120], "center": [0, -0.5, 0] },
              { "type": "Shape", "kind": "Plane", "size": [120, 1, 120], "color": "#6a9a45" } ] },
          { "name": "Jeep", "position": [0, 0.85, 0],
            "components": [ { "type": "VehicleController", "tuning": 3, "bodyColor": "#ff00ff", "model": "jeep" } ] },
          { "name": "Camera", "components": [ { "type": "Camera", "priority": 5 },
              { "type": "VehicleCamera", "target": "Jeep", "distance": 9, "height": 2.4 } ] },
          )" + obstacle + " ] }";
        Runtime& rt = game->runtime();
        auto parsed = rt.world().loader().parseText("camera.json", json);
        ASSERT_TRUE(parsed);
        auto built = rt.world().loader().build(*parsed);
        ASSERT_TRUE(std::holds_alternative<SceneLoader::Staged>(built)) << std::get<std::string>(built);
        ASSERT_EQ(rt.world().loadSceneNowStaged(std::move(std::get<SceneLoader::Staged>(built))), std::nullopt);
        // Gives the camera time to settle before a test measures it.
        rt.runFrames(30);
    }
    // Share of the picture that is the vehicle's magenta.
    double vehicleShare() {
        auto img = frame();
        if (!img) return 0;
        size_t magenta = 0;
        // Pixels are four bytes each. The bounds are loose so that shaded magenta still counts; in
        // a 1280x720 frame a share of 0.005 is 4608 pixels.
        for (size_t i = 0; i < img->rgba.size(); i += 4)
            magenta += img->rgba[i] > 150 && img->rgba[i + 1] < 120 && img->rgba[i + 2] > 150;
        return double(magenta) / double(img->rgba.size() / 4);
    }
    float cameraZ() { return game->runtime().world().findPath("Camera")->transform().position().z; }

};

TEST_F(CameraViewTest, ATreeBetweenCameraAndVehiclePullsTheCameraIn) {
    load(R"({ "name": "Tree", "position": [0, 0, -5.5], "components": [
               { "type": "BoxCollider", "size": [1.4, 8, 1.4], "center": [0, 4, 0] },
               { "type": "Shape", "kind": "Tree", "size": [3, 8, 3], "color": "#2f7d32" } ] })");
    EXPECT_GT(cameraZ(), -5.5f) << "the camera stays on the vehicle's side of the tree";
    EXPECT_GT(vehicleShare(), 0.005);
}

TEST_F(CameraViewTest, ASmallPropInTheWayIsSeenThrough) {
    // A stack of crates with no collider: the camera stays back, the crates fade.
    load(R"({ "name": "Crates", "position": [0, 1.75, -4], "components": [
               { "type": "Shape", "kind": "Box", "size": [2.5, 3.5, 2.5], "color": "#22aa22" } ] })");
    // With no collider in the way the camera keeps nearly its full distance of 9, well behind the
    // crates, which reach back to z = -5.25.
    EXPECT_LT(cameraZ(), -8.0f);
    EXPECT_GT(vehicleShare(), 0.003);
}

}  // namespace
}  // namespace tp::client
