/*
 * Feeds frame times to FrameStats and checks the summary and the printed text. Frames marked as
 * scene loads are counted apart and stay out of the median, p95 and worst values. Frames come in
 * through add(), start-up and load times through firstFrame() and sceneShown(), and summary(),
 * worst() and print() then draw on what was recorded.
 */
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
    // The median is a measured frame, the 50th of 100, and not the 50.5 between two. The frames
    // were added from slowest to fastest, so the result cannot depend on their arriving sorted.
    EXPECT_DOUBLE_EQ(r.median, 50);
    EXPECT_DOUBLE_EQ(r.p95, 95);
    EXPECT_DOUBLE_EQ(r.worst, 100);
    EXPECT_EQ(r.over33, 67u);  // 34..100; a frame of exactly 33 ms made it
    std::ostringstream out;
    s.print(out);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1),
              "frame stats: 100 frames, median 50.0 ms, p95 95.0 ms, worst 100.0 ms, 67 over 33 ms (2 scene-load frames left out)\n");
}

TEST(FrameStats, TellsTheSlowestFramesWithWhatHappenedAndTheTimesAfterTheFirstSeconds) {
    FrameStats s;
    for (int i = 0; i < 600; ++i) {
        FrameStats::Frame f;
        f.at = i / 60.0;
        f.milliseconds = i < 120 ? 30.0 : 10.0;  // slow while the picture finds its level
        if (i == 400) {
            f.milliseconds = 68.0;
            f.gameMs = 50.0;
            f.notes = "12 GPU objects made";
        }
        s.add(f, false);
    }
    s.firstFrame(240);
    s.sceneShown("level16", 120);
    EXPECT_DOUBLE_EQ(s.summary().median, 10.0);
    FrameStats::Summary later = s.summary(FrameStats::kSettleSeconds);
    // 600 frames at 60 a second last 10 s, and the half that remains starts at 5 s. That leaves
    // out the 120 frames of 30 ms, and frame 400, at 6.7 s, is the one over 33 ms.
    EXPECT_EQ(later.frames, 300u);
    EXPECT_EQ(later.over33, 1u);
    auto worst = s.worst();
    ASSERT_EQ(worst.size(), 5u);
    EXPECT_DOUBLE_EQ(worst[0].milliseconds, 68.0);
    EXPECT_DOUBLE_EQ(worst[1].milliseconds, 30.0);
    std::ostringstream out;
    s.print(out);
    EXPECT_NE(out.str().find("slow frame at 6.7 s: 68.0 ms (game 50.0, draw 0.0, swap 0.0); 12 GPU objects made"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("start-up: 240 ms from launch to the first frame"), std::string::npos);
    EXPECT_NE(out.str().find("scene loads to their first frame: 1, median 120 ms, worst 120 ms (level16)"),
              std::string::npos);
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
