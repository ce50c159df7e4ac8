#include <gtest/gtest.h>

#include "input/TextFit.h"

namespace tp::app {
namespace {

TEST(TextFitTest, WidthsFollowTheFontsAdvances) {
    // DejaVu Sans Bold: "W" is wide, "i" narrow, Cyrillic capitals wider than Latin on average.
    EXPECT_GT(TextFit::width("WWW", 20), 2.5f * TextFit::width("iii", 20));
    EXPECT_FLOAT_EQ(TextFit::width("ab", 40), 2 * TextFit::width("ab", 20));
    EXPECT_GT(TextFit::width("ЖЖЖ", 20), TextFit::width("AAA", 20));
    EXPECT_EQ(TextFit::width("", 20), 0);
}

TEST(TextFitTest, WrappingCountsLinesAndSeesABrokenWord) {
    struct Case {
        const char* text;
        float width;
        int lines;
        bool broken;
    } cases[] = {
        {"PLAY", 200, 1, false},
        {"Drive along the trail", 120, 2, false},
        {"one\ntwo", 500, 2, false},
        {"Beschleunigung", 100, 2, true},  // wider than its box on its own
        {"", 100, 1, false},
    };
    for (const auto& c : cases) {
        auto l = TextFit::wrap(c.text, 20, c.width);
        EXPECT_EQ(l.count, c.lines) << c.text;
        EXPECT_EQ(l.brokenWord, c.broken) << c.text;
    }
}

}  // namespace
}  // namespace tp::app
