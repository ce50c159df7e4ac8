/*
 * Checks the frame rate counter, from the smoothing of frame times to the button that displays the
 * result. Each frame with time in it updates deltaTime and the text fpstext, while fpstext2, the
 * text on screen, takes a copy of it once per 0.2 s period. The tests run frames on the manual
 * clock and read the drawn items back from the immediate GUI.
 */
#include <cmath>

#include "EffectsFixture.h"
#include "effects/Fps_Counter.h"
#include "platform/Services.h"
#include "platform/World.h"

using trailpark::Fps_Counter;

namespace {

class Fps_CounterTest : public EffectsTest {
protected:
    Fps_Counter& addCounter() { return rt->world().createObject("FPS").attach<Fps_Counter>(); }
    // Copies the items out, so a result stays valid after later frames draw again.
    std::vector<tp::ImmediateGui::Item> buttons() const {
        std::vector<tp::ImmediateGui::Item> out;
        for (auto& it : rt->services().gui().items())
            if (it.kind == tp::ImmediateGui::Item::Kind::Button) out.push_back(it);
        return out;
    }
};

TEST_F(Fps_CounterTest, ShowsNothingForAPeriodThenTheSmoothedRateRoundedUp) {
    auto& fps = addCounter();
    EXPECT_EQ(rt->services().system().targetFrameRate, 60);
    rt->frame();
    auto shown = buttons();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "FPS:");
    EXPECT_EQ(shown[0].rect.x, 10);
    EXPECT_EQ(shown[0].rect.y, 10);
    EXPECT_EQ(shown[0].rect.w, 300);
    EXPECT_EQ(shown[0].rect.h, 100);
    EXPECT_EQ(shown[0].style.fontSize, 40);
    EXPECT_FLOAT_EQ(shown[0].style.color.r, 1);
    EXPECT_FLOAT_EQ(shown[0].style.color.g, 0.92156863f);
    EXPECT_FLOAT_EQ(shown[0].style.color.b, 0.015686275f);
    EXPECT_FLOAT_EQ(shown[0].style.color.a, 1);
    // Just short of the 0.2 s period, so no rate has been copied to the display yet.
    runSeconds(0.18);
    EXPECT_EQ(fps.fpstext2, "");

    // The smoothing starts from zero, so early rates are high and fall towards 60.
    runSeconds(0.05);
    ASSERT_FALSE(fps.fpstext2.empty());
    EXPECT_EQ(buttons()[0].text, "FPS:" + fps.fpstext2);
    // Rounding up means the shown number is never below the exact rate.
    EXPECT_GE(std::stof(fps.fpstext), 1 / fps.deltaTime);

    // In steady running the display changes once a period, from the value of that moment.
    runSeconds(3);
    std::vector<std::string> displayed;
    std::string last = fps.fpstext2;
    int changes = 0;
    for (int i = 0; i < 60; ++i) {
        // Read before the frame, because the display takes the text as it stood before that
        // frame's own update.
        std::string sampled = fps.fpstext;
        rt->frame();
        if (fps.fpstext2 != last) {
            ++changes;
            EXPECT_EQ(fps.fpstext2, sampled);
            last = fps.fpstext2;
        }
    }
    // Sixty frames last one second, which holds five periods of 0.2 s. Fewer changes are fine, as
    // a copy of the same number isn't seen as one.
    EXPECT_LE(changes, 5);
    EXPECT_NEAR(std::stof(fps.fpstext), 60, 1);
}

// From zero, k frames of 1/60 s smooth to (1/60)(1 - 0.9^k): 221.4 a second
// after three, 92.1 after ten, shown rounded up.
TEST_F(Fps_CounterTest, TheRateIsTheSmoothedFrameTimeRoundedUp) {
    auto& fps = addCounter();
    rt->frame();  // the first frame takes no time and says nothing
    rt->runFrames(3);
    EXPECT_EQ(fps.fpstext, "222");
    rt->runFrames(7);
    EXPECT_EQ(fps.fpstext, "93");
}

TEST_F(Fps_CounterTest, APauseKeepsTheLastRate) {
    auto& fps = addCounter();
    runSeconds(1);
    auto rate = fps.fpstext;
    float smoothed = fps.deltaTime;
    // Frames without scaled time must be left out, or the smoothed value would sink towards zero
    // and the rate would climb.
    rt->setTimeScale(0);
    rt->runFrames(120);
    EXPECT_EQ(fps.fpstext, rate);
    EXPECT_EQ(fps.deltaTime, smoothed);
}

TEST_F(Fps_CounterTest, AfterAStallTheDisplayCatchesUpOneSampleAFrame) {
    auto& fps = addCounter();
    rt->frame();
    fps.nextActionTime = -1;  // as if five periods had been missed
    for (int i = 0; i < 5; ++i) rt->frame();
    // Each frame moves the deadline on by one period only: five frames take it from -1 to 0, not
    // straight to the current time.
    EXPECT_NEAR(fps.nextActionTime, -1 + 5 * 0.2f, 1e-5f);
}

TEST_F(Fps_CounterTest, SurvivesSceneLoadsAndALaterCopyRemovesItself) {
    addCounter();
    rt->frame();
    auto error = loadText(R"({"objects": [{"name": "FPS", "components": [{"type": "Fps_Counter"}]}]})");
    ASSERT_FALSE(error) << *error;
    // Gives the copy from the loaded scene time to remove itself, leaving the first, persistent
    // counter.
    rt->runFrames(2);
    EXPECT_EQ(rt->world().findAll<Fps_Counter>(true).size(), 1u);
    EXPECT_EQ(buttons().size(), 1u);
    EXPECT_TRUE(rt->world().findFirst<Fps_Counter>()->object().persistent());
}

}  // namespace
