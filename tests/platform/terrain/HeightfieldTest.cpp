/*
 * Generates heightfields from recipes in code, with no scene or runtime, and probes the result at
 * chosen points. The tests cover repeatability, interpolation, the road's grade and level
 * cross-section, flattened pads, distance to the road, base shapes and prop scattering. Most share
 * the recipe from course(), and those that need exact numbers build a plain straight road instead.
 * Positions on the ground are 2D vectors, so their y component is the world's z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/terrain/Heightfield.h"

namespace tp {
namespace {

// A pad without a height leaves the level to the generator; one with a height must end up at
// exactly that level.
TerrainRecipe::FlattenArea pad(glm::vec2 centre, glm::vec2 halfSize, float yaw = 0, std::optional<float> height = {}) {
    TerrainRecipe::FlattenArea a;
    a.center = centre;
    a.halfSize = halfSize;
    a.yawDegrees = yaw;
    a.height = height;
    return a;
}

// Hilly ground with an S-shaped road from a start pad to a parking pad.
TerrainRecipe course(uint32_t seed = 7) {
    TerrainRecipe s;
    s.seed = seed;
    s.samples = 129;
    s.cellSize = 2;
    s.heightScale = 30;
    // The first and last road points are also the pad centres, so the road has to meet each pad at
    // the pad's height. With 129 samples 2 m apart the ground spans 256 m, and every point lies
    // well inside it.
    s.roadPoints = {{-100, -90}, {-60, -30}, {0, -20}, {40, 30}, {90, 60}};
    s.flattenAreas = {pad({-100, -90}, {6, 6}), pad({90, 60}, {5, 8}, 30)};
    return s;
}

TEST(HeightfieldTest, SameRecipeGivesTheSameHeightsAndAnotherSeedOthers) {
    auto a = Heightfield::generate(course());
    auto b = Heightfield::generate(course());
    ASSERT_EQ(a.heights().size(), 129u * 129u);
    // Comparing the bytes demands bit-identical heights, not merely close ones.
    EXPECT_EQ(0, std::memcmp(a.heights().data(), b.heights().data(), a.heights().size() * sizeof(float)));
    ASSERT_EQ(a.roadCentreline().size(), b.roadCentreline().size());
    auto c = Heightfield::generate(course(8));
    EXPECT_NE(0, std::memcmp(a.heights().data(), c.heights().data(), a.heights().size() * sizeof(float)));
    EXPECT_GT(a.maxHeight() - a.minHeight(), 5.0f) << "the course should have some relief";
}

TEST(HeightfieldTest, HeightAtInterpolatesSamplesAndClampsAtTheBorder) {
    auto hf = Heightfield::generate(course());
    // These two samples are neighbours in x on the same row, so the point halfway between them
    // must have the mean of their heights.
    glm::vec2 p = hf.samplePosition(10, 20), q = hf.samplePosition(11, 20);
    EXPECT_FLOAT_EQ(hf.heightAt(p.x, p.y), hf.sample(10, 20));
    EXPECT_NEAR(hf.heightAt((p.x + q.x) / 2, p.y), (hf.sample(10, 20) + hf.sample(11, 20)) / 2, 1e-4f);
    glm::vec2 corner = hf.samplePosition(0, 0);
    // This point is 50 m outside the ground on both axes and gets the corner sample's height.
    EXPECT_FLOAT_EQ(hf.heightAt(corner.x - 50, corner.y - 50), hf.sample(0, 0));
    glm::vec3 n = hf.normalAt(0, 0);
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    EXPECT_GT(n.y, 0.0f);
}

TEST(HeightfieldTest, RoadIsLevelAcrossAndWithinItsGradeAlong) {
    auto recipe = course();
    auto hf = Heightfield::generate(recipe);
    const auto& road = hf.roadCentreline();
    ASSERT_GT(road.size(), 100u);
    EXPECT_NEAR(hf.roadLength(), road.back().distance, 1e-3f);
    float worstGrade = 0, worstCross = 0;
    // The first and last points are left out because the direction of the road is taken from the
    // neighbours on both sides.
    for (size_t k = 1; k + 1 < road.size(); ++k) {
        glm::vec3 p = road[k].position;
        // Along: over 4 m, the ground under the centreline.
        if (k + 4 < road.size()) {
            glm::vec3 q = road[k + 4].position;
            // Grade is rise over horizontal run, so the height difference is kept out of the
            // length.
            float run = glm::length(glm::vec2(q.x - p.x, q.z - p.z));
            worstGrade = std::max(worstGrade, std::abs(hf.heightAt(q.x, q.z) - hf.heightAt(p.x, p.z)) / run);
        }
        // Across: out to a cell inside the road's edge on both sides.
        glm::vec3 d = road[k + 1].position - road[k - 1].position;
        // Turning the direction by a quarter gives the sideways vector. Staying one cell inside
        // the edge keeps the interpolation from mixing in samples beyond the road: a width of 8
        // with cells of 2 probes 2 m out.
        glm::vec2 side = glm::normalize(glm::vec2(-d.z, d.x)) * (recipe.roadWidth / 2 - recipe.cellSize);
        float centre = hf.heightAt(p.x, p.z);
        for (float s : {-1.0f, 1.0f})
            worstCross = std::max(worstCross, std::abs(hf.heightAt(p.x + s * side.x, p.z + s * side.y) - centre));
        EXPECT_NEAR(centre, p.y, 0.05f) << "at " << road[k].distance << " m";
    }
    EXPECT_LE(worstGrade, recipe.roadMaxGrade + 0.01f);
    EXPECT_LE(worstCross, 0.25f) << "at most the road's grade over a few metres of curve";
}

TEST(HeightfieldTest, PadsAreFlatAndMeetTheRoadAtItsHeight) {
    auto hf = Heightfield::generate(course());
    const auto& road = hf.roadCentreline();
    float start = hf.heightAt(-100, -90);
    EXPECT_NEAR(road.front().position.y, start, 0.05f);
    // The pad reaches 6 m each way from its centre, so offsets of 5 stay on it.
    for (float dx : {-5.0f, 0.0f, 5.0f})
        for (float dz : {-5.0f, 0.0f, 5.0f}) EXPECT_NEAR(hf.heightAt(-100 + dx, -90 + dz), start, 1e-3f);
    // The turned parking pad: its long side runs 30 degrees off z.
    float park = hf.heightAt(90, 60);
    glm::vec2 along(std::sin(glm::radians(30.0f)), std::cos(glm::radians(30.0f)));
    // Six metres is inside the pad's long half of 8 but beyond its short half of 5. Here the
    // points are (3, 5.2) from the centre; on a pad turned the other way they would lie 5.2 m
    // across, off the flat part.
    for (float s : {-6.0f, 6.0f}) EXPECT_NEAR(hf.heightAt(90 + along.x * s, 60 + along.y * s), park, 1e-3f);
}

TEST(HeightfieldTest, GivenPadAndRoadHeightsAreKept) {
    TerrainRecipe s;
    s.samples = 65;
    s.roadPoints = {{-50, 0}, {50, 0}};
    // One height per road point; both are 10, so the road must be flat at 10 from end to end.
    s.roadHeights = {10, 10};
    s.flattenAreas = {pad({0, 40}, {5, 5}, 0, 3.0f)};
    auto hf = Heightfield::generate(s);
    EXPECT_NEAR(hf.heightAt(0, 0), 10, 1e-3f);
    EXPECT_NEAR(hf.heightAt(20, 2), 10, 1e-3f);
    EXPECT_NEAR(hf.heightAt(0, 40), 3, 1e-3f);
}

TEST(HeightfieldTest, RoadDistanceMeasuresToTheCentreline) {
    TerrainRecipe s;
    s.samples = 65;
    s.roadPoints = {{-50, 0}, {50, 0}};
    auto hf = Heightfield::generate(s);
    EXPECT_NEAR(hf.roadDistance(10, 0), 0, 1e-3f);
    EXPECT_NEAR(hf.roadDistance(10, 7), 7, 1e-3f);
    EXPECT_NEAR(hf.roadDistance(-30, -12), 12, 1e-3f);
    // 3 m beyond the end and 4 m to the side make 5 m by Pythagoras.
    EXPECT_NEAR(hf.roadDistance(53, 4), 5, 1e-3f) << "past the end, to the end point";
    auto line = hf.roadPolyline(10);
    // 100 m of road at 10 m steps gives 11 points, as both ends are included.
    ASSERT_EQ(line.size(), 11u);
    EXPECT_NEAR(line.front().x, -50, 1e-3f);
    EXPECT_NEAR(line.back().x, 50, 1e-3f);

    TerrainRecipe none;
    none.samples = 9;
    auto bare = Heightfield::generate(none);
    EXPECT_FALSE(bare.hasRoad());
    // With no road the distance is infinite, so any test for being far enough from it passes.
    EXPECT_TRUE(std::isinf(bare.roadDistance(0, 0)));
    EXPECT_TRUE(bare.roadPolyline(5).empty());
}

TEST(HeightfieldTest, BaseShapesRaiseTheRimOrTheMiddle) {
    auto rimMinusMiddle = [](TerrainRecipe::BaseShape shape) {
        TerrainRecipe s;
        s.samples = 65;
        s.base = shape;
        auto hf = Heightfield::generate(s);
        // One metre inside the border. Averaging the middles of the four sides evens out single
        // hills.
        float half = hf.size() / 2 - 1;
        float rim = (hf.heightAt(-half, 0) + hf.heightAt(half, 0) + hf.heightAt(0, -half) + hf.heightAt(0, half)) / 4;
        return rim - hf.heightAt(0, 0);
    };
    EXPECT_GT(rimMinusMiddle(TerrainRecipe::BaseShape::Valley), 10.0f);
    EXPECT_LT(rimMinusMiddle(TerrainRecipe::BaseShape::Plateau), -10.0f);
}

TEST(HeightfieldTest, PropsStayOffTheRoadPadsAndWaterAndRepeat) {
    auto recipe = course();
    recipe.waterLevel = 2.0f;
    auto hf = Heightfield::generate(recipe);
    Heightfield::ScatterOptions o;
    o.count = 150;
    o.minSpacing = 5;
    auto props = hf.scatterProps(o);
    // Fewer props than asked for are acceptable, but the comparisons further down index up to 7
    // and need enough of them.
    ASSERT_GT(props.size(), 50u);
    for (size_t i = 0; i < props.size(); ++i) {
        const auto& p = props[i];
        EXPECT_GE(hf.roadDistance(p.position.x, p.position.z), recipe.roadWidth / 2 + o.roadClearance);
        EXPECT_GT(p.position.y, *recipe.waterLevel);
        EXPECT_FLOAT_EQ(p.position.y, hf.heightAt(p.position.x, p.position.z));
        // The parking pad is 5 by 8 in half sizes, so a circle of 5 m around its centre fits on it
        // however it is turned.
        EXPECT_GT(glm::length(glm::vec2(p.position.x, p.position.z) - glm::vec2(90, 60)), 5.0f);
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(glm::length(props[j].position - p.position), o.minSpacing - 1e-3f);
    }
    auto again = hf.scatterProps(o);
    ASSERT_EQ(again.size(), props.size());
    // Positions must repeat exactly for equal options, while another seed on the same ground must
    // move them.
    EXPECT_EQ(again[7].position, props[7].position);
    o.seed = 2;
    EXPECT_NE(hf.scatterProps(o)[0].position, props[0].position);
}

}  // namespace
}  // namespace tp
