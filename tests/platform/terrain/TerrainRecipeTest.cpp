/*
 * Spoils one field of a default recipe at a time and expects validate() to refuse it with a
 * message that names the field. No value means the recipe is usable, and the untouched defaults
 * must give that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/terrain/TerrainRecipe.h"

namespace tp {
namespace {

TEST(TerrainRecipeTest, DefaultsAreUsable) { EXPECT_FALSE(TerrainRecipe{}.validate()); }

TEST(TerrainRecipeTest, RejectsUnusableNumbersWithTheFieldNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* field;
        // Changes a fresh recipe so that only the named field is unusable.
        std::function<void(TerrainRecipe&)> spoil;
    };
    // The texts are searched for in the message, so "road points" and "flatten area" follow its
    // wording, not a member name. NaN has cases of its own because a comparison such as NaN <= 0
    // is false.
    const Case cases[] = {
        {"samples", [](TerrainRecipe& s) { s.samples = 2; }},
        {"samples", [](TerrainRecipe& s) { s.samples = 100000; }},
        {"cellSize", [](TerrainRecipe& s) { s.cellSize = 0; }},
        {"cellSize", [nan](TerrainRecipe& s) { s.cellSize = nan; }},
        {"heightScale", [](TerrainRecipe& s) { s.heightScale = -1; }},
        {"octaves", [](TerrainRecipe& s) { s.octaves = 40; }},
        {"frequency", [](TerrainRecipe& s) { s.frequency = 0; }},
        {"persistence", [](TerrainRecipe& s) { s.persistence = 1.5f; }},
        {"road points", [nan](TerrainRecipe& s) { s.roadPoints = {{0, 0}, {nan, 1}}; }},
        {"roadWidth", [](TerrainRecipe& s) { s.roadWidth = -2; }},
        {"roadMaxGrade", [](TerrainRecipe& s) { s.roadMaxGrade = 0; }},
        {"roadHeights", [](TerrainRecipe& s) { s.roadPoints = {{0, 0}, {10, 0}}; s.roadHeights = {1}; }},
        {"waterLevel", [nan](TerrainRecipe& s) { s.waterLevel = nan; }},
        {"flatten area", [](TerrainRecipe& s) { s.flattenAreas.emplace_back().halfSize = {0, 3}; }},
        {"blend", [](TerrainRecipe& s) { s.flattenAreas.emplace_back().blend = -1; }},
    };
    for (const auto& c : cases) {
        // A new recipe per case keeps one fault from hiding the next.
        TerrainRecipe s;
        c.spoil(s);
        auto error = s.validate();
        ASSERT_TRUE(error) << c.field;
        EXPECT_NE(error->find(c.field), std::string::npos) << *error;
    }
}

}  // namespace
}  // namespace tp
