/*
 * Checks three sets of small rules: stored best times and how they are displayed, the direction of
 * a pointer to a goal, and graphics choices read from preferences. The preference tests put raw
 * values into an in-memory store and read them back through the rule, so a missing, out-of-range
 * or mistyped entry shows its fallback.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "extras/BestTimes.h"
#include "extras/GoalPointer.h"
#include "extras/GraphicsChoice.h"
#include "platform/Log.h"
#include "platform/MemoryPreferences.h"

using trailpark::BestTimes;
using trailpark::GoalPointer;
using trailpark::GraphicsChoice;

TEST(BestTimes, AStoredRecordThatIsNoTimeIsIgnoredWithAWarning) {
    tp::Log::clear();
    tp::Log::setEcho(false);
    tp::MemoryPreferences prefs;
    EXPECT_FALSE(BestTimes::stored(prefs, 3));
    prefs.setInt("BestTime_Level3", 47250);
    EXPECT_EQ(BestTimes::stored(prefs, 3), 47250);
    // Zero, a negative number and one millisecond past an hour are refused, so 3600001 is already
    // too long to count as a time.
    for (int bad : {0, -20, 3600 * 1000 + 1}) {
        prefs.setInt("BestTime_Level3", bad);
        EXPECT_FALSE(BestTimes::stored(prefs, 3)) << bad;
    }
    prefs.setString("BestTime_Level3", "0:47");
    EXPECT_FALSE(BestTimes::stored(prefs, 3));
    EXPECT_TRUE(tp::Log::contains("BestTime_Level3 holds no usable time"));
    tp::Log::setEcho(true);
}

TEST(BestTimes, ShowsWholeSecondsAsTheCountdownDoes) {
    // Milliseconds are cut off, not rounded: 47999 gives 47 seconds, and 125900 gives 125, shown
    // as 2:05.
    EXPECT_EQ(BestTimes::format(47999), "0:47");
    EXPECT_EQ(BestTimes::format(60000), "1:00");
    EXPECT_EQ(BestTimes::format(125900), "2:05");
}

TEST(GoalPointer, ProjectsThroughTheCamerasView) {
    const tp::Vec3 eye{0, 2, 0};
    const tp::Quat ahead{1, 0, 0, 0};  // looking along +z
    struct Case {
        tp::Vec3 point;
        bool onScreen;
        // A sign of 0 leaves that axis unchecked.
        int xSign, ySign;
    };
    // Behind the eye, dividing by the negative depth would mirror the point: 30 / -50 is below
    // zero, yet the expected side is still the right.
    const Case cases[] = {
        {{0, 2, 50}, true, 0, 0},
        {{200, 2, 50}, false, 1, 0},    // far to the right
        {{-200, 2, 50}, false, -1, 0},  // far to the left
        {{0, 2, -50}, false, 0, 0},     // straight behind
        {{30, 2, -50}, false, 1, 0},    // behind, to the right: still right
        {{0, -30, -50}, false, 0, -1},  // behind and below: down
        {{0, 90, 50}, false, 0, 1},     // high above
    };
    for (const Case& c : cases) {
        auto p = GoalPointer::project(c.point, eye, ahead, 60, 16.0f / 9.0f);
        EXPECT_EQ(p.onScreen(), c.onScreen) << c.point.x << " " << c.point.y << " " << c.point.z;
        if (c.xSign) {
            EXPECT_EQ(p.at.x > 0 ? 1 : -1, c.xSign);
        }
        if (c.ySign) {
            EXPECT_EQ(p.at.y > 0 ? 1 : -1, c.ySign);
        }
    }
    // Turned a quarter to the right, what was ahead is on the left.
    tp::Quat right = glm::angleAxis(glm::radians(90.0f), tp::Vec3(0, 1, 0));
    // The turn points the view along +x, so the point now lies at a right angle to it, with a
    // depth of about zero.
    auto p = GoalPointer::project({0, 2, 50}, eye, right, 60, 16.0f / 9.0f);
    EXPECT_FALSE(p.onScreen());
    EXPECT_LT(p.at.x, 0);
}

TEST(GraphicsChoice, ShowsWhatTheMemoryRulePicksAndReadsOnlyKnownChoices) {
    // 6000 still counts as standard; 6001 is the first value here that gives high.
    EXPECT_EQ(GraphicsChoice::memoryRule(4000), "low");
    EXPECT_EQ(GraphicsChoice::memoryRule(6000), "standard");
    EXPECT_EQ(GraphicsChoice::memoryRule(6001), "high");
    tp::MemoryPreferences prefs;
    EXPECT_EQ(GraphicsChoice::quality(prefs), GraphicsChoice::Auto);
    prefs.setInt("GraphicsQuality", 1);
    EXPECT_EQ(GraphicsChoice::quality(prefs), GraphicsChoice::High);
    prefs.setInt("GraphicsQuality", 7);
    EXPECT_EQ(GraphicsChoice::quality(prefs), GraphicsChoice::Auto);
    prefs.setInt("FrameCounter", 0);
    EXPECT_EQ(GraphicsChoice::counter(prefs), GraphicsChoice::CounterOff);
}
