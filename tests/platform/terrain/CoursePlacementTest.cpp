/*
 * Loads small worlds from JSON text and checks where components tied to a terrain put their
 * objects: on the road, beside it and round the border. The placement checks compare object
 * positions with the terrain's heightfield. Road queries take coordinates local to the terrain
 * while objects report world positions, so the terrain's own position is subtracted first. A load
 * gives back an error text, or nullopt on success, which lets a refused scene be checked by the
 * field its message names.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../RuntimeFixture.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/terrain/TerrainTypes.h"
#include "platform/terrain/PropScatter.h"
#include "platform/terrain/RoadTrail.h"
#include "platform/terrain/Terrain.h"

namespace {

class CoursePlacement : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The scene texts name components by type, so the terrain types are registered before a
        // test loads one.
        tp::registerTerrainTypes();
    }
};

// Ground stands away from the world's origin so that a mix-up of local and world coordinates shows
// up as a wrong distance or height.
const char* kCourse = R"({ "objects": [
  { "name": "Ground", "position": [10, 5, -20], "components": [ { "type": "Terrain", "seed": 3, "samples": 129,
      "roadPoints": [[-100, -100], [0, -40], [60, 40], [100, 110]], "roadWidth": 8 } ] },
  { "name": "Flag", "components": [ { "type": "RoadPlacement", "distance": 50, "lateral": 2, "height": 1 } ] },
  { "name": "End", "components": [ { "type": "RoadPlacement", "distance": -5 } ] },
  { "name": "Coins", "components": [ { "type": "RoadTrail", "prefab": "prefab:Marker", "from": 10, "to": 100, "spacing": 10 } ] },
  { "name": "Trees", "components": [ { "type": "PropScatter", "count": 40, "seed": 2 } ] },
  { "name": "EdgeRocks", "components": [ { "type": "PropScatter", "kind": "Rock", "edgeInset": 8, "minSpacing": 6 } ] }
] })";

TEST_F(CoursePlacement, ObjectsSitOnTheRoadAtTheirDistanceAndHeight) {
    ASSERT_EQ(loadText(kCourse), std::nullopt);
    auto* terrain = tp::Terrain::find(*rt);
    ASSERT_NE(terrain, nullptr);
    const auto& field = terrain->heightfield();
    tp::Vec3 origin = terrain->object().transform().position();

    tp::Vec3 flag = rt->world().findPath("Flag")->transform().position();
    EXPECT_NEAR(field.roadDistance(flag.x - origin.x, flag.z - origin.z), 2.0f, 0.3f);
    EXPECT_NEAR(flag.y, terrain->heightAt(flag.x, flag.z) + 1.0f, 1e-3f);

    // A negative distance counts back from the road's end, so -5 lies about 5 from the last
    // centreline point; the tolerance leaves room for a bend in the road.
    tp::Vec3 end = rt->world().findPath("End")->transform().position();
    tp::Vec3 last = field.roadCentreline().back().position + origin;
    EXPECT_NEAR(glm::length(tp::Vec2(end.x - last.x, end.z - last.z)), 5.0f, 0.5f);

    auto* trail = rt->world().findPath("Coins")->findComponent<tp::RoadTrail>();
    // Both ends of the range get a coin: 10, 20 and so on up to 100 makes 10.
    EXPECT_EQ(trail->spawned, 10);
    ASSERT_EQ(rt->world().findPath("Coins")->children().size(), 10u);
    for (auto& c : rt->world().findPath("Coins")->children()) {
        tp::Vec3 p = c->transform().position();
        EXPECT_LT(field.roadDistance(p.x - origin.x, p.z - origin.z), 0.3f);
        EXPECT_EQ(c->tag, "Coin");
    }
    auto* trees = rt->world().findPath("Trees")->findComponent<tp::PropScatter>();
    EXPECT_GT(trees->placed, 10);
    for (auto& t : rt->world().findPath("Trees")->children()) {
        tp::Vec3 p = t->transform().position();
        // With a road width of 8, each tree's position must be more than 4 from the centreline.
        EXPECT_GT(field.roadDistance(p.x - origin.x, p.z - origin.z), field.roadWidth() / 2);
    }
    // The edge ring runs all round, on the ground, 8 m inside the border.
    auto& ring = rt->world().findPath("EdgeRocks")->children();
    const float half = field.size() / 2;
    // Four sides, each 2 * (half - 8) long, with a rock every 6: a half of 128 would give 4 * 240
    // / 6 = 160.
    EXPECT_NEAR(float(ring.size()), 4 * (2 * (half - 8)) / 6, 4.0f);
    for (auto& r : ring) {
        tp::Vec3 p = r->transform().position() - origin;
        // The larger of the two offsets belongs to the nearest border: with a half of 128, a rock
        // at (120, 30) is 8 from the edge.
        float fromEdge = half - std::max(std::abs(p.x), std::abs(p.z));
        EXPECT_NEAR(fromEdge, 8.0f, 0.01f);
        EXPECT_NEAR(r->transform().position().y, terrain->heightAt(p.x + origin.x, p.z + origin.z), 1e-3f);
    }
}

TEST_F(CoursePlacement, BadTerrainDataFailsTheLoad) {
    auto err = loadText(R"({ "objects": [ { "name": "G", "components": [ { "type": "Terrain", "cellSize": -1 } ] } ] })");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("cellSize"), std::string::npos) << *err;
    // This scene has no terrain either, yet the message must name the spacing.
    err = loadText(R"({ "objects": [ { "name": "C", "components": [ { "type": "RoadTrail", "spacing": 0.1, "prefab": "prefab:Marker" } ] } ] })");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("spacing"), std::string::npos) << *err;
}

}  // namespace

namespace {

TEST_F(CoursePlacement, TheRoadCrossesWaterAboveItsSurface) {
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "G", "components": [ { "type": "Terrain", "seed": 5, "samples": 129,
        "heightScale": 30, "hasWater": true, "waterLevel": 0,
        "roadPoints": [[-110, -110], [-20, 10], [40, -30], [110, 100]] } ] } ] })"),
              std::nullopt);
    const auto& field = tp::Terrain::find(*rt)->heightfield();
    float lowestGround = 1e9f;
    // Without ground below the water level of 0, the road check would pass without testing a
    // crossing.
    for (float h : field.heights()) lowestGround = std::min(lowestGround, h);
    ASSERT_LT(lowestGround, 0.0f) << "the fixture must have ground under the water";
    for (auto& p : field.roadCentreline()) EXPECT_GE(p.position.y, 1.0f);
}

}  // namespace
