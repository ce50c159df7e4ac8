/*
 * Runs validate() on a default TerrainSpec and on copies with one unusable number each. A refusal
 * comes back as text that must contain the field's name, and an accepted spec gives no text at
 * all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/terrain/TerrainSpec.h"

namespace tp {
namespace {

TEST(TerrainSpecTest, DefaultsAreUsable) { EXPECT_FALSE(TerrainSpec{}.validate()); }

TEST(TerrainSpecTest, RejectsUnusableNumbersWithTheFieldNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* field;
        std::function<void(TerrainSpec&)> spoil;
    };
    // Both ends of a range appear where they matter: 2 samples are too few and 100000 too many.
    // The single road height is wrong only because there are two road points.
    const Case cases[] = {
        {"samples", [](TerrainSpec& s) { s.samples = 2; }},
        {"samples", [](TerrainSpec& s) { s.samples = 100000; }},
        {"cellSize", [](TerrainSpec& s) { s.cellSize = 0; }},
        {"cellSize", [nan](TerrainSpec& s) { s.cellSize = nan; }},
        {"heightScale", [](TerrainSpec& s) { s.heightScale = -1; }},
        {"octaves", [](TerrainSpec& s) { s.octaves = 40; }},
        {"frequency", [](TerrainSpec& s) { s.frequency = 0; }},
        {"persistence", [](TerrainSpec& s) { s.persistence = 1.5f; }},
        {"road points", [nan](TerrainSpec& s) { s.roadPoints = {{0, 0}, {nan, 1}}; }},
        {"roadWidth", [](TerrainSpec& s) { s.roadWidth = -2; }},
        {"roadMaxGrade", [](TerrainSpec& s) { s.roadMaxGrade = 0; }},
        {"roadHeights", [](TerrainSpec& s) { s.roadPoints = {{0, 0}, {10, 0}}; s.roadHeights = {1}; }},
        {"waterLevel", [nan](TerrainSpec& s) { s.waterLevel = nan; }},
        {"flatten area", [](TerrainSpec& s) { s.flattenAreas.emplace_back().halfSize = {0, 3}; }},
        {"blend", [](TerrainSpec& s) { s.flattenAreas.emplace_back().blend = -1; }},
    };
    for (const auto& c : cases) {
        TerrainSpec s;
        // Exactly one thing is wrong with the spec here, so the message can be tied to it.
        c.spoil(s);
        auto error = s.validate();
        // Stops before the message is read, since an accepted spec has none to dereference.
        ASSERT_TRUE(error) << c.field;
        EXPECT_NE(error->find(c.field), std::string::npos) << *error;
    }
}

}  // namespace
}  // namespace tp
