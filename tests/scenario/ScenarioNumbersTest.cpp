// Numbers in scenario files are checked where they are read: one outside its
// command's range is a malformed line (exit 2), never a hang (a wait of 1e39 s,
// a frame of 1e-40 s) or a conversion out of range further on.
#include <gtest/gtest.h>

#include <sstream>

#include "app/RunScenarioText.h"
#include "scenario/ExtrasCommands.h"
#include "scenario/InputCommands.h"
#include "app/Game.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioRunner.h"
#include "platform/Log.h"

namespace {

using tp::app::ScenarioRunner;

int runLines(const std::string& text, std::string& output) {
    tp::app::registerInputCommands();
    tp::app::registerExtrasCommands();
    tp::app::GameOptions o;
    o.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/assets";
    o.persistentStore = false;
    tp::app::Game game(o);
    return tp::app::runScenarioText(game, "numbers.scn", text, output);
}

TEST(ScenarioNumbers, ANumberBeyondTheFloatRangeIsNoValue) {
    for (const char* word : {"1e39", "-1e39", "3.5e38", "1e400", "nan", "inf"})
        EXPECT_FALSE(ScenarioRunner::parseValue({word, false})) << word;
    for (const char* word : {"3.4e38", "-3.4e38", "1e-40", "0.5"}) EXPECT_TRUE(ScenarioRunner::parseValue({word, false})) << word;
}

TEST(ScenarioNumbers, OutOfRangeArgumentsAreMalformedLines) {
    tp::Log::setEcho(false);
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"wait 1e39\n", "wait takes 0 to 86400 seconds"},
        {"wait 86401\n", "wait takes 0 to 86400 seconds"},
        {"dt 1e-40\nwait 1\n", "dt takes 0.001 to 1 seconds"},
        {"dt 0\n", "dt takes 0.001 to 1 seconds"},
        {"dt 2\n", "dt takes 0.001 to 1 seconds"},
        {"clock-shift 1e12\n", "clock-shift takes a number of hours, at most 1000000"},
        {"clock-shift -1000001\n", "clock-shift takes a number of hours, at most 1000000"},
        {"wait-scene MainMenu 1e39\n", "wait-scene takes 0 to 86400 seconds"},
        {"load 4\nset Timer.timer 1e39\n", "bad value '1e39'"},
        {"key Return 1000000000\n", "the hold takes 0 to 86400 seconds"},
        {"pad a 86401\n", "the hold takes 0 to 86400 seconds"},
        {"key Return -1\n", "the hold takes 0 to 86400 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string output;
        EXPECT_EQ(runLines(c.text, output), 2) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    std::string output;
    EXPECT_EQ(runLines("dt 0.001\ndt 1\nclock-shift 1000000\nclock-shift -1000000\nwait 0\n", output), 0) << output;
    tp::Log::setEcho(true);
}

// A byte-order mark, as some editors write it, is no part of the first line.
TEST(ScenarioNumbers, AByteOrderMarkIsSkipped) {
    auto parsed = tp::app::parseScenario("bom.scn", "\xEF\xBB\xBFload MainMenu\nframes 1\n");
    ASSERT_FALSE(parsed.error) << *parsed.error;
    ASSERT_EQ(parsed.scenario.lines.size(), 2u);
    EXPECT_EQ(parsed.scenario.lines[0].command, "load");
}

// A level index from a button or the store is checked before it is kept or
// loaded: one of no level is refused (PlayLevel) or repaired (the garage).
TEST(ScenarioNumbers, LevelIndicesOutsideTheLevelsAreRefused) {
    tp::Log::setEcho(false);
    std::string output;
    EXPECT_EQ(runLines("pref-int Selectlevel 6\nload LevelSelection\nframes 2\ncall LevelSelection.PlayLevel 2147483647\n"
                       "frames 2\nexpect-pref Selectlevel 6\nexpect-log \"PlayLevel: 2147483647 is not a level's build index\"\n"
                       "call LevelSelection.PlayLevel 3\nexpect-pref Selectlevel 6\n"
                       "pref-int Selectlevel 2147483647\nload VehicleSelection\nframes 2\ncall VehicleSelection.Select\n"
                       "wait-scene 4 10\nexpect-pref Selectlevel 4\n",
                       output),
              0)
        << output;
    tp::Log::setEcho(true);
}

// expect-range reads what expect reads, a body's speed too.
TEST(ScenarioNumbers, ExpectRangeReadsBuiltIns) {
    std::string output;
    EXPECT_EQ(runLines("load 4\nframes 2\nexpect-range Body.speed 0 1000\n", output), 0) << output;
    EXPECT_EQ(runLines("load 4\nframes 2\nexpect-range Body.speed 5000 6000\n", output), 1) << output;
}

}  // namespace
