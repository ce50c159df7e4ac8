/*
 * Checks the table of vehicle presets and the validation of a tuning. The first test walks through
 * the presets, collecting names and stats in sets to prove them distinct, then compares the
 * starter with the two heaviest and tries indexes outside the table. The second spoils one field
 * at a time in a copy of a good preset and expects validate() to name that field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "platform/physics/VehicleTuning.h"

namespace tp {
namespace {

TEST(VehicleTuningTest, TenDistinctPresetsThatValidateFromStarterToHeavyFourByFours) {
    std::set<std::string> names;
    // Holds the three stats as one key, so two presets may share a stat as long as another one
    // differs.
    std::set<std::tuple<float, float, float>> stats;
    for (int i = 0; i < VehicleTuning::kPresetCount; ++i) {
        VehicleTuning t = VehicleTuning::preset(i);
        EXPECT_FALSE(t.validate()) << i << ": " << t.validate().value_or("");
        names.insert(t.name);
        stats.insert({t.statSpeed(), t.statAcceleration(), t.statHandling()});
        for (float s : {t.statSpeed(), t.statAcceleration(), t.statHandling()}) {
            EXPECT_GE(s, 0.0f);
            EXPECT_LE(s, 1.0f);
        }
        // The offset is measured from the centre of the box. With a half height of 0.3, for
        // example, it must be below -0.3.
        EXPECT_LT(t.centerOfMassOffset.y, -t.chassisHalfExtents.y) << "centre of mass below the box";
        EXPECT_LE(t.suspensionCompression, t.suspensionDamping);
    }
    // The literal 10 is deliberate in effect: changing kPresetCount makes this fail even if the
    // new presets are distinct.
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(stats.size(), 10u);

    VehicleTuning starter = VehicleTuning::preset(0);
    for (int i : {8, 9}) {
        VehicleTuning big = VehicleTuning::preset(i);
        EXPECT_TRUE(big.fourWheelDrive);
        EXPECT_GT(big.mass, starter.mass * 2);
        // Stats end at 1, so a lead of more than 0.5 also forces the starter below 0.5.
        EXPECT_GT(big.statSpeed(), starter.statSpeed() + 0.5f);
        EXPECT_GT(big.statAcceleration(), starter.statAcceleration() + 0.5f);
        EXPECT_GT(big.statHandling(), starter.statHandling());
    }
    EXPECT_FALSE(starter.fourWheelDrive);
    // Speed may stay level from one preset to the next but must not drop, so the order of the
    // table matters.
    for (int i = 1; i < VehicleTuning::kPresetCount; ++i)
        EXPECT_GE(VehicleTuning::preset(i).statSpeed(), VehicleTuning::preset(i - 1).statSpeed());
    // An index outside the table is clamped to the nearest end: 42 gives preset 9 and -1 gives
    // preset 0.
    EXPECT_EQ(VehicleTuning::preset(42).name, VehicleTuning::preset(9).name);
    EXPECT_EQ(VehicleTuning::preset(-1).name, starter.name);
}

TEST(VehicleTuningTest, UnusableNumbersAreRejectedNamingTheField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* field;
        std::function<void(VehicleTuning&)> spoil;
    };
    const Case cases[] = {
        {"mass", [](VehicleTuning& t) { t.mass = -900; }},
        {"mass", [](VehicleTuning& t) { t.mass = 0; }},
        {"wheelRadius", [](VehicleTuning& t) { t.wheelRadius = 0; }},
        {"chassisHalfExtents", [nan](VehicleTuning& t) { t.chassisHalfExtents.y = nan; }},
        {"wheelPositions", [nan](VehicleTuning& t) { t.wheelPositions[2].x = nan; }},
        {"suspensionStiffness", [nan](VehicleTuning& t) { t.suspensionStiffness = nan; }},
        {"rollInfluence", [](VehicleTuning& t) { t.rollInfluence = 2; }},
        {"engineForce", [](VehicleTuning& t) { t.engineForce = std::numeric_limits<float>::infinity(); }},
        {"maxSteerDegrees", [](VehicleTuning& t) { t.maxSteerDegrees = 90; }},
        {"maxSpeedKmh", [](VehicleTuning& t) { t.maxSpeedKmh = 0; }},
        {"centerOfMassOffset", [nan](VehicleTuning& t) { t.centerOfMassOffset.z = nan; }},
    };
    for (const auto& c : cases) {
        // A new copy for each case keeps the spoiled fields from adding up, so the error can only
        // be about this one.
        VehicleTuning t = VehicleTuning::preset(4);
        c.spoil(t);
        auto error = t.validate();
        ASSERT_TRUE(error) << c.field;
        EXPECT_NE(error->find(c.field), std::string::npos) << *error;
        // The stat must stay finite even for a tuning that fails validation, such as one with mass
        // 0, where a plain force divided by mass would not.
        EXPECT_TRUE(std::isfinite(t.statAcceleration()));
    }
}

}  // namespace
}  // namespace tp
