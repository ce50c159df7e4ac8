/*
 * Small JSON scenes are loaded into a runtime, a SceneCollector turns the live world into a
 * SceneView, and the camera, draw items, terrains and water in that view are checked. A test
 * usually calls loadText, then collect(), with frames run or objects changed in between where time
 * or visibility matters. Geometry is judged through the world matrices, either by reading their
 * columns (the fourth is the position) or through bounds(), which pushes mesh vertices through
 * them. The vehicle tests also lean on the order and number of the items a wheel produces.
 */
#include "ClientTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

#include "app/client/MeshData.h"
#include "app/client/SceneCollector.h"
#include "platform/Object.h"
#include "platform/Services.h"
#include "platform/Shape.h"
#include "platform/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/VehicleController.h"

namespace tp::client {
namespace {

using test::ClientRuntimeTest;

class SceneCollectorTest : public ClientRuntimeTest {
protected:
    // Fills a fresh view on each call, so nothing left from an earlier collect can satisfy a
    // check. The collector itself is shared by the calls.
    SceneView collect() {
        SceneView v;
        collector.collect(*rt, v);
        return v;
    }
    // Lives for the whole test, which lets the terrain test compare the revision from two collects
    // in a row.
    SceneCollector collector;
};

// Indexed by the numeric value of the MeshKind, so the array must stay in the enum's order and
// have an entry for each kind that is drawn; a kind past its end would read outside it. The meshes
// are built once, on the first call.
const MeshData& meshOf(MeshKind k) {
    static const MeshData meshes[] = {MeshData::box(),   MeshData::sphere(), MeshData::cylinder(), MeshData::cone(),
                                      MeshData::plane(), MeshData::torus(),  MeshData::rock(),
                                      MeshData::cylinder(20, false)};
    return meshes[size_t(k)];
}

// The lowest and highest point of every part, in the world.
std::pair<glm::vec3, glm::vec3> bounds(const SceneView& v) {
    // Starts inside out so that the first vertex replaces both corners. A view with no items comes
    // back that way, with lo at 1e9 and hi at -1e9.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const DrawItem& it : v.items)
        for (const Vertex& vx : meshOf(it.mesh).vertices) {
            glm::vec3 w = glm::vec3(it.world * glm::vec4(vx.position, 1));
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
    return {lo, hi};
}

// Hidden (9) and Off (8) both outrank High (5), so the test fails if an inactive object or a
// disabled component still counts.
TEST_F(SceneCollectorTest, TheShownCameraWithTheHighestPriorityIsTheView) {
    ASSERT_EQ(loadText(R"({ "objects": [
      { "name": "Low", "position": [1, 2, 3], "components": [ { "type": "Camera", "priority": 1, "fieldOfView": 40 } ] },
      { "name": "High", "position": [4, 5, 6], "components": [ { "type": "Camera", "priority": 5, "fieldOfView": 70 } ] },
      { "name": "Hidden", "active": false, "components": [ { "type": "Camera", "priority": 9 } ] },
      { "name": "Off", "components": [ { "type": "Camera", "priority": 8, "enabled": false } ] }
    ] })"), std::nullopt);
    SceneView v = collect();
    EXPECT_TRUE(v.camera.fromScene);
    EXPECT_EQ(v.camera.position, glm::vec3(4, 5, 6));
    EXPECT_EQ(v.camera.fieldOfView, 70);
    // With the winner hidden the choice falls to Low, and with Low hidden too no camera is left,
    // although four still exist in the scene.
    rt->world().findPath("High")->setShown(false);
    EXPECT_EQ(collect().camera.position, glm::vec3(1, 2, 3));
    rt->world().findPath("Low")->setShown(false);
    EXPECT_FALSE(collect().camera.fromScene);
}

// Five objects carry a Shape and four of them must drop out, each for its own reason: an inactive
// object, an inactive parent, a disabled component and a Canvas above it.
TEST_F(SceneCollectorTest, OnlyShownEnabledShapesOutsideCanvasesAreDrawn) {
    ASSERT_EQ(loadText(R"({ "objects": [
      { "name": "Shown", "components": [ { "type": "Shape", "kind": "Box" } ] },
      { "name": "Hidden", "active": false, "components": [ { "type": "Shape", "kind": "Box" } ] },
      { "name": "Parent", "active": false, "children": [ { "name": "Child", "components": [ { "type": "Shape" } ] } ] },
      { "name": "Off", "components": [ { "type": "Shape", "enabled": false } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [ { "name": "UiShape", "components": [ { "type": "Shape" } ] } ] }
    ] })"), std::nullopt);
    EXPECT_EQ(collect().items.size(), 1u);
}

TEST_F(SceneCollectorTest, PartsFollowTheHierarchySizeAndOffset) {
    ASSERT_EQ(loadText(R"({ "objects": [
      { "name": "Parent", "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "children": [ { "name": "Box", "position": [1, 0, 0],
          "components": [ { "type": "Shape", "kind": "Box", "size": [1, 3, 1], "offset": [0, 0.5, 0], "color": [1, 0, 0, 0.5] } ] } ] }
    ] })"), std::nullopt);
    SceneView v = collect();
    ASSERT_EQ(v.items.size(), 1u);
    // The child sits 1 along the parent's x, which a 90 degree yaw turns to -z, doubled by the scale.
    glm::vec3 centre = glm::vec3(v.items[0].world * glm::vec4(0, 0, 0, 1));
    EXPECT_NEAR(centre.x, 10, 1e-4f);
    // The offset of 0.5 is doubled by the parent's scale but not multiplied by the shape's own
    // height of 3.
    EXPECT_NEAR(centre.y, 1, 1e-4f);
    EXPECT_NEAR(centre.z, -2, 1e-4f);
    auto [lo, hi] = bounds(v);
    // Height 3 in the size times the parent's scale of 2.
    EXPECT_NEAR(hi.y - lo.y, 6, 1e-4f);
    EXPECT_EQ(v.items[0].color, glm::vec4(1, 0, 0, 0.5f));
}

// With size 4 and the pivot at the origin, a standing model spans 0 to 4 and a centred one -2 to
// 2. The slack of 0.35 allows for models whose parts do not fill their size exactly.
TEST_F(SceneCollectorTest, StandingModelsGrowUpFromTheirPivotAndOthersAreCentred) {
    struct Case {
        const char* kind;
        float bottom;
    } cases[] = {{"Tree", 0}, {"Flag", 0}, {"Animal", 0}, {"Box", -2}, {"Present", -2}, {"Ring", -2}};
    for (const Case& c : cases) {
        ASSERT_EQ(loadText(std::string(R"({ "objects": [ { "name": "It", "components": [ { "type": "Shape", "kind": ")") + c.kind +
                           R"(", "size": [4, 4, 4] } ] } ] })"),
                  std::nullopt);
        auto [lo, hi] = bounds(collect());
        EXPECT_NEAR(lo.y, c.bottom, 0.35f) << c.kind;
        EXPECT_LE(hi.y, c.bottom + 4 + 0.35f) << c.kind;
    }
}

TEST_F(SceneCollectorTest, SpinTurnsTheShapeWithScaledTime) {
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Coin", "components": [ { "type": "Shape", "kind": "Box", "spin": 90 } ] } ] })"),
              std::nullopt);
    // A w of 0 leaves the translation out, so this is the direction of the box's local z in the
    // world.
    glm::vec3 before = glm::vec3(collect().items[0].world * glm::vec4(0, 0, 1, 0));
    rt->runFrames(60);  // one second
    glm::vec3 after = glm::vec3(collect().items[0].world * glm::vec4(0, 0, 1, 0));
    // 90 degrees a second for one second is a quarter turn, and perpendicular directions have a
    // dot product of 0.
    EXPECT_NEAR(glm::dot(before, after), 0, 0.05f);
    // At time scale 0 the 30 frames must add nothing; at normal speed they would turn the box
    // another 45 degrees.
    rt->setTimeScale(0);
    rt->runFrames(30);
    glm::vec3 frozen = glm::vec3(collect().items[0].world * glm::vec4(0, 0, 1, 0));
    EXPECT_NEAR(glm::distance(after, frozen), 0, 1e-4f);
}

TEST_F(SceneCollectorTest, AVehicleHasABodyAndFourWheelsThatSteer) {
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Car", "components": [ { "type": "VehicleController", "model": "jeep" } ] } ] })"),
              std::nullopt);
    auto* vc = rt->world().findPath("Car")->findComponent<VehicleController>();
    // Steers two wheels by 30 degrees and leaves the last component at 0.
    vc->wheelSteerDegrees = Vec3(30, 30, 0);
    SceneView v = collect();
    size_t bodyParts = 0;
    std::vector<DrawItem> tyres;
    // Tyres are told apart as cylinders with a red value below 0.2, so recolouring them, or adding
    // another dark cylinder to the jeep, upsets the count of four.
    for (const DrawItem& it : v.items)
        if (it.mesh == MeshKind::Cylinder && it.color.r < 0.2f)
            tyres.push_back(it);
        else
            ++bodyParts;
    ASSERT_EQ(tyres.size(), 4u);
    EXPECT_GT(bodyParts, 3u);
    // A tyre's axle is its local y; the front ones turn with the steering, the rear ones do not.
    int turned = 0;
    for (const DrawItem& t : tyres) {
        // Normalizing takes the tyre's scale out of the column, so the z below is the sine of the
        // steering angle.
        glm::vec3 axle = glm::normalize(glm::vec3(t.world[1]));
        // A wheel steered by 30 degrees gives 0.5 and one left straight gives 0. The absolute
        // value accepts an axle that points either way.
        if (std::abs(axle.z) > 0.4f) ++turned;
    }
    EXPECT_EQ(turned, 2);
}

TEST_F(SceneCollectorTest, WheelChildrenPlaceTheWheels) {
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Car", "components": [ { "type": "VehicleController" } ], "children": [
      { "name": "W0", "tag": "Wheel", "position": [-2, -1, 3] }, { "name": "W1", "tag": "Wheel", "position": [2, -1, 3] },
      { "name": "W2", "tag": "Wheel", "position": [-2, -1, -3] }, { "name": "W3", "tag": "Wheel", "position": [2, -1, -3] } ] } ] })"),
              std::nullopt);
    // The car stands at the origin, so the children's positions are also world positions. Taking
    // absolute values of x and z folds the four corners into one test, with y at -1.
    int atChildren = 0;
    for (const DrawItem& it : collect().items) {
        glm::vec3 p(it.world[3]);
        if (std::abs(std::abs(p.x) - 2) < 1e-3f && std::abs(p.y + 1) < 1e-3f && std::abs(std::abs(p.z) - 3) < 1e-3f) ++atChildren;
    }
    EXPECT_GE(atChildren, 4 * 3);  // tyre, hub and spoke of each wheel
}

// Settled on flat ground, the drawn tyres touch it and their tops sit inside
// the body, whose underside clears the ground.
TEST_F(SceneCollectorTest, ASettledVehicleStandsOnItsTyresWithTheirTopsUnderTheBody) {
    // Added once, ahead of the loop, and used for all three cars; the settling below depends on
    // it.
    rt->services().addSystem(std::make_shared<PhysicsSystem>());
    // The three cars differ in tuning, model and wheel radius, so the fit of tyres and body is not
    // proved for one shape alone.
    for (const char* vehicle : {R"({ "type": "VehicleController", "tuning": 3 })",
                                R"({ "type": "VehicleController", "tuning": 9, "model": "truck" })",
                                R"({ "type": "VehicleController", "tuning": 0, "model": "buggy",
                                     "overrides": [ { "field": "wheelRadius", "value": 0.5 } ] })"}) {
        ASSERT_EQ(loadText(std::string(R"({ "objects": [
          { "name": "Ground", "components": [ { "type": "Terrain", "samples": 17, "cellSize": 4, "heightScale": 0 } ] },
          { "name": "Car", "position": [0, 0.5, 0], "components": [ )") + vehicle + " ] } ] }"),
                  std::nullopt);
        // Two seconds for the car to drop from 0.5 and come to rest before it is measured.
        rt->runFrames(120);
        SceneView v = collect();
        const size_t wheelParts = 4 * 3;  // tyre, hub and spoke
        ASSERT_GT(v.items.size(), wheelParts);
        SceneView body, tyres;
        // Relies on the wheel parts being the last 12 items, three in a row for each wheel with
        // the tyre first. If the collector emits them in another order, these slices measure the
        // wrong parts.
        body.items.assign(v.items.begin(), v.items.end() - wheelParts);
        for (size_t i = v.items.size() - wheelParts; i < v.items.size(); i += 3) {
            tyres.items.assign(v.items.begin() + long(i), v.items.begin() + long(i) + 1);
            auto [lo, hi] = bounds(tyres);
            // A heightScale of 0 makes the ground flat at y 0, so the lowest point of a tyre
            // should be there too.
            EXPECT_NEAR(lo.y, 0, 0.05f) << vehicle;
            EXPECT_GT(hi.y, bounds(body).first.y + 0.05f) << vehicle << ": the tyre's top hides in the arch";
        }
        EXPECT_GT(bounds(body).first.y, 0.05f) << vehicle << ": the underside clears the ground";
    }
}

TEST_F(SceneCollectorTest, ATerrainIsDrawnAsAHeightfieldWithItsWater) {
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Ground", "position": [5, 1, 0], "components": [
      { "type": "Terrain", "samples": 17, "cellSize": 4, "hasWater": true, "waterLevel": -2,
        "roadPoints": [ [-20, -20], [20, 20] ] } ] } ] })"),
              std::nullopt);
    SceneView v = collect();
    ASSERT_EQ(v.terrains.size(), 1u);
    const HeightfieldSource& t = v.terrains[0];
    // 17 samples along a side make 16 cells, and 16 cells of size 4 make the extent of 64.
    EXPECT_EQ(t.resolution, 16);
    EXPECT_EQ(t.extent, glm::vec2(64));
    EXPECT_EQ(glm::vec3(t.world[3]), glm::vec3(5, 1, 0));
    ASSERT_TRUE(t.roadMask);
    // The road runs diagonally from (-20, -20) to (20, 20), so (0, 0) lies on its centre line
    // while (20, -20) is about 28 units away from it.
    EXPECT_FLOAT_EQ(t.roadMask(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(t.roadMask(20, -20), 0.0f);
    ASSERT_EQ(v.water.size(), 1u);
    // The water level counts from the terrain's object: 1 plus -2 is -1.
    EXPECT_EQ(glm::vec3(v.water[0].world[3]), glm::vec3(5, -1, 0));
    EXPECT_EQ(v.water[0].world[0].x, 64);
    // The same terrain keeps its mesh from frame to frame.
    EXPECT_EQ(collect().terrains[0].revision, t.revision);
}

// The Watermovement component is what moves the plane from the draw items to the water list, so
// the items must be empty as well.
TEST_F(SceneCollectorTest, AScrollingPlaneIsWaterMovedByItsOffset) {
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Pond", "position": [0, 2, 0], "components": [
      { "type": "Shape", "kind": "Plane", "size": [10, 1, 6], "color": "#3f8fcfb0" },
      { "type": "Watermovement", "scrollX": 1, "scrollY": 0 } ] } ] })"),
              std::nullopt);
    rt->runFrames(60);
    SceneView v = collect();
    EXPECT_TRUE(v.items.empty());
    ASSERT_EQ(v.water.size(), 1u);
    EXPECT_EQ(glm::vec3(v.water[0].world[3]), glm::vec3(0, 2, 0));
    // The length of the z column is the plane's size along z, which shows that the water keeps the
    // shape's own size.
    EXPECT_EQ(glm::vec3(v.water[0].world[2]).z, 6);
    EXPECT_GT(v.water[0].offset.x, 0);
    // The last two hex digits of the colour are its alpha: 0xb0 is 176, and 176 / 255 is about
    // 0.69.
    EXPECT_NEAR(v.water[0].color.a, 0xb0 / 255.0f, 1e-3f);
}

}  // namespace
}  // namespace tp::client
