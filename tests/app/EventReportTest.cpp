/*
 * Feeds one fixed event log, a JSON object per line, through the stages of the report: reading it
 * into a Funnel of counts, formatting those as text, and the command that finds the log in a data
 * directory and prints the result. The tests share the fixture, so a line added to it or taken
 * away can change the expected numbers in several of them.
 */
#include "app/EventReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace tp;

namespace {

// Two runs of the game as the SDK writes them, a crash fragment and some junk.
constexpr const char* kFixture = R"({"seq":1,"t":0.012,"name":"open_first"}
{"seq":2,"t":9.5,"name":"mode_btn_1"}
{"seq":3,"t":14.0,"name":"md_1_start_level_1"}
{"seq":4,"t":80.2,"name":"md_1_fail_level_1"}
{"seq":5,"t":90.0,"name":"md_1_start_level_1"}
{"seq":6,"t":150.7,"name":"md_1_complete_level_1"}
{"seq":7,"t":151.0,"name":"store_open"}
{"seq":8,"t":160.0,"name":"md_1_start_le
{"seq":1,"t":0.010,"name":"game_start"}
not json at all

{"seq":3,"t":2.0}
{"seq":4,"t":2.5,"name":42}
["md_1_start_level_2"]
{"seq":5,"t":30.0,"name":"md_1_start_level_16"}
{"seq":6,"t":31.0,"name":"md_1_start_level_17"}
{"seq":7,"t":32.0,"name":"md_1_start_level_01"}
{"seq":8,"t":40.0,"name":"md_1_complete_level_16"}
{"seq":9,"t":41.0,"name":"md_1_complete_level_3"}
{"seq":10,"t":42.0,"name":"store_open"}
)";

// Makes a new stream for each call, so every test reads the fixture from its beginning.
Funnel fixtureFunnel() {
    std::istringstream in(kFixture);
    return EventReport::read(in);
}

TEST(EventReportTest, CountsEachLevelAndTheOtherEvents) {
    Funnel f = fixtureFunnel();
    EXPECT_EQ(f.level(1).started, 2);
    EXPECT_EQ(f.level(1).completed, 1);
    EXPECT_EQ(f.level(1).failed, 1);
    EXPECT_EQ(f.level(16).started, 1);
    EXPECT_EQ(f.level(16).completed, 1);
    EXPECT_EQ(f.level(3).started, 0);  // no intro cutscene, no start event
    EXPECT_EQ(f.level(3).completed, 1);
    EXPECT_EQ(f.level(2).started, 0);
    // The two runs open with different events, open_first and game_start, which gives one in each
    // counter. The single mode_btn_1 is the mode choice.
    EXPECT_EQ(f.firstStarts, 1);
    EXPECT_EQ(f.laterStarts, 1);
    EXPECT_EQ(f.modeChoices, 1);
    // Out of range or with a leading zero: not one of our levels.
    EXPECT_EQ(f.otherEvents.at("md_1_start_level_17"), 1);
    EXPECT_EQ(f.otherEvents.at("md_1_start_level_01"), 1);
    EXPECT_EQ(f.otherEvents.at("store_open"), 2);
    // Seven readable lines come from the first run and seven from the second. Events that are no
    // level of ours still count here, while malformed lines do not.
    EXPECT_EQ(f.events, 14);
    // Fragment, not JSON, no name, name not a string, not an object; the blank line is no event.
    EXPECT_EQ(f.malformedLines, 5);
}

TEST(EventReportTest, TableShowsRatesAndTheSkippedLines) {
    std::string text = formatReport(fixtureFunnel());
    EXPECT_NE(text.find("Level  Started  Completed  Failed  Completion rate\n"), std::string::npos);
    // The rate is completed over started, here 1 of 2. Level 3 below was never started, so there
    // is nothing to divide by and a dash stands in. The spaces are part of the match, so a changed
    // column width fails here.
    EXPECT_NE(text.find("    1        2          1       1            50.0%\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    3        0          1       0                -\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   16        1          1       0           100.0%\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  store_open  2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("skipped 5 malformed lines"), std::string::npos) << text;

    // With no malformed lines the note about them is left out altogether, not printed with a zero.
    EXPECT_EQ(formatReport(Funnel{}).find("skipped"), std::string::npos);
}

TEST(EventReportTest, RunReadsTheDataDirAndFailsWithoutAFile) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("tp-eventreport-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ostringstream out, err;
    EXPECT_EQ(EventReport::run(dir, out, err), 1);
    EXPECT_NE(err.str().find("events.jsonl"), std::string::npos);

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before run reads it.
    std::ofstream(dir / "events.jsonl") << kFixture;
    // Empties the output, so the text found below must come from the second run.
    out.str("");
    EXPECT_EQ(EventReport::run(dir, out, err), 0);
    EXPECT_NE(out.str().find("skipped 5 malformed lines"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
