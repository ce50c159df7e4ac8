#include "platform/PictureBudget.h"

#include <gtest/gtest.h>

#include <functional>

namespace tp {
namespace {

// A frame's cost as a software rasteriser pays it: a fixed part, a part that
// follows the pixels drawn, and a share that each quality step takes off.
double costOf(const PictureBudget::Choice& c, double heavyMs) {
    double pixels = double(c.renderScale) * c.renderScale;
    return heavyMs * (0.25 + 0.75 * pixels) * (1.0 - 0.08 * c.step);
}

struct Drive {
    PictureBudget budget;
    int moves = 0;
    // Seconds of frames at 60 a second whose heavy-picture cost `heavy` gives.
    void play(double seconds, const std::function<double(int)>& heavy) {
        for (int f = 0; f < int(seconds * 60); ++f)
            if (budget.frame(costOf(budget.choice(), heavy(f)))) ++moves;
    }
};

PictureBudget::Rules autoRules() {
    PictureBudget::Rules r;
    r.maxStep = 4;
    return r;
}

TEST(PictureBudget, MovesDownWhenTheCostRisesAndBackUpWhenItFalls) {
    Drive run{PictureBudget(autoRules())};
    run.play(5, [](int) { return 8.0; });
    EXPECT_EQ(run.budget.rung(), 0u) << "a light scene keeps the whole picture";

    run.play(20, [](int) { return 30.0; });
    PictureBudget::Choice low = run.budget.choice();
    EXPECT_LT(low.renderScale, 1.0f);
    EXPECT_LE(costOf(low, 30.0), 1.15 * 1000.0 / 60.0) << "it went down far enough to hold the frame";
    EXPECT_GE(low.renderScale, 0.5f);

    run.play(40, [](int) { return 8.0; });
    EXPECT_EQ(run.budget.choice(), PictureBudget::Choice{}) << "the cost fell: the whole picture again";
}

TEST(PictureBudget, OneSlowFrameOrAShortStretchMovesNothing) {
    Drive run{PictureBudget(autoRules())};
    run.play(10, [](int f) { return f % 100 == 50 ? 70.0 : 9.0; });
    run.play(0.4, [](int) { return 30.0; });
    run.play(10, [](int) { return 9.0; });
    EXPECT_EQ(run.moves, 0);
}

TEST(PictureBudget, ACostOnTheEdgeSettlesInsteadOfFlickering) {
    // Heavy enough that the rung above is over budget and the one below
    // under: a naive rule would take turns between them for good.
    Drive run{PictureBudget(autoRules())};
    run.play(120, [](int) { return 21.0; });
    EXPECT_LE(run.moves, 6) << "two minutes on the edge";
    int settledMoves = run.moves;
    run.play(60, [](int) { return 21.0; });
    EXPECT_LE(run.moves - settledMoves, 2);
}

TEST(PictureBudget, TheLadderFollowsThePlayersChoice) {
    struct Case {
        const char* what;
        bool adaptScale;
        int maxStep;
        float lowestScale;
        int lowestStep;
    } cases[] = {
        {"AUTO: resolution and steps", true, 4, 0.5f, 4},
        {"LOW or HIGH: resolution only", true, 0, 0.5f, 0},
        {"resolution fixed, steps only", false, 3, 1.0f, 3},
        {"nothing adapts", false, 0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        PictureBudget::Rules r;
        r.adaptScale = c.adaptScale;
        r.maxStep = c.maxStep;
        Drive run{PictureBudget(r)};
        run.play(120, [](int) { return 80.0; });
        EXPECT_FLOAT_EQ(run.budget.choice().renderScale, c.lowestScale) << c.what;
        EXPECT_EQ(run.budget.choice().step, c.lowestStep) << c.what;
    }
}

TEST(PictureBudget, NewRulesKeepNoRicherPictureThanWasDrawn) {
    Drive run{PictureBudget(autoRules())};
    run.play(60, [](int) { return 80.0; });
    ASSERT_EQ(run.budget.choice().step, 4);
    PictureBudget::Rules fewer = autoRules();
    fewer.maxStep = 2;
    run.budget.setRules(fewer);
    EXPECT_EQ(run.budget.choice().step, 2);
    EXPECT_FLOAT_EQ(run.budget.choice().renderScale, 0.5f);
}

}  // namespace
}  // namespace tp
