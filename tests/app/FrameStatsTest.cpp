#include <gtest/gtest.h>

#include <sstream>

#include "app/FrameStats.h"

namespace tp::app {
namespace {

TEST(FrameStats, SummarisesPlayFramesAndLeavesSceneLoadsOut) {
    FrameStats s;
    // 100 frames of 1..100 ms, and two load frames far slower that must not count.
    for (int i = 100; i >= 1; --i) s.add(double(i), false);
    s.add(900, true);
    s.add(450, true);
    FrameStats::Summary r = s.summary();
    EXPECT_EQ(r.frames, 100u);
    EXPECT_EQ(r.loadFrames, 2u);
    EXPECT_DOUBLE_EQ(r.median, 50);
    EXPECT_DOUBLE_EQ(r.p95, 95);
    EXPECT_DOUBLE_EQ(r.worst, 100);
    EXPECT_EQ(r.over33, 67u);  // 34..100; a frame of exactly 33 ms made it
    std::ostringstream out;
    s.print(out);
    EXPECT_EQ(out.str(),
              "frame stats: 100 frames, median 50.0 ms, p95 95.0 ms, worst 100.0 ms, 67 over 33 ms (2 scene-load frames left out)\n");
}

TEST(FrameStats, NoFramesGiveZeros) {
    FrameStats s;
    s.add(500, true);
    FrameStats::Summary r = s.summary();
    EXPECT_EQ(r.frames, 0u);
    EXPECT_EQ(r.worst, 0);
    FrameStats one;
    one.add(12.5, false);
    EXPECT_DOUBLE_EQ(one.summary().median, 12.5);
    EXPECT_DOUBLE_EQ(one.summary().p95, 12.5);
}

}  // namespace
}  // namespace tp::app
