/*
 * Checks the figures that EventReport draws from JSON event lines: players per level, retention,
 * ad revenue, coins and skipped lines. The helpers build lines in one envelope. Most tests pass
 * them as text through readText(), while the others write them into a TempDir and go through run()
 * or addFile(). The results are read only after the last line is in.
 */
#include "app/EventReport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/TempDir.h"

using namespace tp;
namespace fs = std::filesystem;

namespace {

// Shared by the tests and never reset. line() raises it before use, so the first seq is 1; the
// test of malformed lines uses 0 as a seq that is refused.
int seqCounter = 0;

// One line as the SDK writes it.
std::string line(const std::string& install, const std::string& ts, const std::string& name,
                 nlohmann::json params = nlohmann::json::object()) {
    nlohmann::ordered_json e;
    e["schema"] = 1;
    e["event_id"] = "e" + std::to_string(++seqCounter);
    e["install_id"] = install;
    // The day is cut from the timestamp: install a at 2026-01-05T10:00:00.000Z gets session
    // a-2026-01-05.
    e["session_id"] = install + "-" + ts.substr(0, 10);
    e["ts"] = ts;
    e["seq"] = seqCounter;
    e["app_version"] = "1.0.0";
    e["platform"] = "linux";
    e["name"] = name;
    e["params"] = params;
    return e.dump() + "\n";
}

std::string start(const std::string& who, const std::string& ts, int level) {
    return line(who, ts, "level_start", {{"level", level}, {"vehicle", 0}});
}
// The default of 1000 ms also goes into failed and quit runs. The median of 40000 in the first
// test shows that those durations stay out of that figure.
std::string end(const std::string& who, const std::string& ts, int level, const char* result, int ms = 1000) {
    return line(who, ts, "level_end", {{"level", level}, {"result", result}, {"duration_ms", ms}});
}

void write(const fs::path& file, const std::string& text) {
    // The temporary stream below is closed at the end of its statement, so a test can read the
    // file as soon as this returns.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Labels count from 1 in the order of the text, so the third line is reported as f:3. Warnings go
// to the stream the report was built with, so the caller's stream must outlive the returned
// report.
EventReport readText(const std::string& text, std::ostream& warnings) {
    EventReport r(warnings);
    std::istringstream in(text);
    int n = 0;
    for (std::string l; std::getline(in, l);) r.addLine(l, "f:" + std::to_string(++n));
    return r;
}

// Players, not events: a player who tried level 1 three times is one player;
// a fail keeps the completion rate below 100%.
TEST(EventReport, CountsPlayersPerLevelAndTheRateOfThoseWhoStarted) {
    std::string text;
    for (int i = 0; i < 3; ++i) text += start("a", "2026-01-05T10:00:00.000Z", 1);
    text += end("a", "2026-01-05T10:01:00.000Z", 1, "failed");
    text += end("a", "2026-01-05T10:02:00.000Z", 1, "completed", 40000);
    text += start("b", "2026-01-05T11:00:00.000Z", 1) + end("b", "2026-01-05T11:01:00.000Z", 1, "failed");
    // A quit is neither a completion nor a failure: c adds to the started players only.
    text += start("c", "2026-01-05T12:00:00.000Z", 1) + end("c", "2026-01-05T12:01:00.000Z", 1, "quit");
    text += start("d", "2026-01-05T12:00:00.000Z", 1) + end("d", "2026-01-05T12:01:00.000Z", 1, "completed", 20000);
    text += end("e", "2026-01-05T12:01:00.000Z", 1, "completed", 60000);  // its start was lost
    std::ostringstream warnings;
    EventReport r = readText(text, warnings);
    EXPECT_EQ(r.installs(), 5u);
    auto l = r.level(1);
    EXPECT_EQ(l.started, 4u);
    // These are a, d and e. e counts here although its start is missing, but it stays out of the
    // rate, which would otherwise be 3 of 4.
    EXPECT_EQ(l.completed, 3u);
    EXPECT_EQ(l.failed, 2u);
    EXPECT_DOUBLE_EQ(l.completionRate, 0.5);  // a and d of a, b, c, d
    // Sorted, the completed times are 20000, 40000 and 60000. The middle one is the median, and
    // the 90th percentile takes the highest instead of interpolating.
    EXPECT_EQ(l.medianMs, 40000);
    EXPECT_EQ(l.p90Ms, 60000);
    // Nobody started level 2. -1 keeps that apart from a rate of 0, which would mean that players
    // started and none finished.
    EXPECT_EQ(r.level(2).completionRate, -1);
    EXPECT_EQ(warnings.str(), "");
}

// Day 1 and day 7 are calendar days after the install day: the first two events of a are one
// millisecond apart and still fall on two days. Day 7 of the 5th is the 12th.
TEST(EventReport, RetentionIsCountedByInstallDay) {
    std::string text;
    // a: installed on the 5th, back on the 6th and the 12th; b: the 5th only;
    // c: installed on the 6th, back on the 7th.
    text += line("a", "2026-01-05T23:59:59.999Z", "open_first") + line("a", "2026-01-06T00:00:00.000Z", "game_start") +
            line("a", "2026-01-12T08:00:00.000Z", "game_start");
    text += line("b", "2026-01-05T09:00:00.000Z", "open_first");
    text += line("c", "2026-01-06T09:00:00.000Z", "open_first") + line("c", "2026-01-07T09:00:00.000Z", "game_start");
    std::ostringstream warnings;
    auto cohorts = readText(text, warnings).retention();
    // operator[] would quietly add an empty cohort for a missing day, so the size is checked
    // first.
    ASSERT_EQ(cohorts.size(), 2u);
    EXPECT_EQ(cohorts["2026-01-05"].installs, 2u);
    EXPECT_EQ(cohorts["2026-01-05"].day1, 1u);
    EXPECT_EQ(cohorts["2026-01-05"].day7, 1u);
    EXPECT_EQ(cohorts["2026-01-06"].installs, 1u);
    EXPECT_EQ(cohorts["2026-01-06"].day1, 1u);
    EXPECT_EQ(cohorts["2026-01-06"].day7, 0u);
}

// Revenue is grouped by day, format and currency across installs: a and b each bring 30000 micros
// of rewarded ads on the 5th, which makes one entry of 60000. A coin delta of -700 with a sink is
// reported as 700 spent.
TEST(EventReport, AdRevenueByDayAndFormatAndCoinsBySourceAndSink) {
    auto ad = [](const std::string& who, const std::string& ts, const char* format, int micros) {
        return line(who, ts, "ad_impression",
                    {{"format", format}, {"placement", "Level01"}, {"unit_kind", "test"}, {"value_micros", micros},
                     {"currency", "USD"}, {"precision", "estimated"}});
    };
    std::string text = ad("a", "2026-01-05T10:00:00.000Z", "rewarded", 30000) +
                       ad("b", "2026-01-05T11:00:00.000Z", "rewarded", 30000) +
                       ad("a", "2026-01-06T10:00:00.000Z", "banner", 1000);
    text += line("a", "2026-01-05T10:00:00.000Z", "coins", {{"delta", 500}, {"balance", 500}, {"source", "level"}});
    text += line("a", "2026-01-05T10:00:00.000Z", "coins", {{"delta", 300}, {"balance", 800}, {"source", "bonus"}});
    text += line("a", "2026-01-05T10:00:00.000Z", "coins",
                 {{"delta", -700}, {"balance", 100}, {"sink", "vehicle_purchase"}});
    std::ostringstream warnings;
    EventReport r = readText(text, warnings);
    auto revenue = r.revenue();
    ASSERT_EQ(revenue.size(), 2u);
    auto rewarded = revenue[{"2026-01-05", "rewarded", "USD"}];
    EXPECT_EQ(rewarded.impressions, 2u);
    EXPECT_EQ(rewarded.micros, 60000);
    // The extra parentheses keep the commas of the key inside one macro argument; braces do not do
    // that for the preprocessor.
    EXPECT_EQ((revenue[{"2026-01-06", "banner", "USD"}].micros), 1000);
    EXPECT_EQ(r.coinsEarned().at("level"), 500);
    EXPECT_EQ(r.coinsEarned().at("bonus"), 300);
    EXPECT_EQ(r.coinsSpent().at("vehicle_purchase"), 700);

    auto j = r.toJson();
    EXPECT_EQ(j["installs"], 2);
    EXPECT_EQ(j["ad_revenue"][0]["value_micros"], 60000);
    EXPECT_EQ(j["coins_spent"]["vehicle_purchase"], 700);
}

// A line whose envelope is not ours is counted and skipped, with a warning
// naming the file and line; lines of the old single file are told apart.
TEST(EventReport, MalformedEnvelopesAreSkippedWithTheirFileAndLine) {
    std::string good = line("a", "2026-01-05T10:00:00.000Z", "game_start");
    // Copies the good line with one key replaced or removed, so each line breaks one rule. A
    // discarded value stands for removal; JSON null could not, because a key can hold it.
    auto broken = [&](const std::string& key, nlohmann::json value) {
        auto e = nlohmann::json::parse(good);
        if (value.is_discarded()) e.erase(key);
        else e[key] = value;
        return e.dump() + "\n";
    };
    const nlohmann::json gone = nlohmann::json(nlohmann::json::value_t::discarded);
    std::string text = good;
    text += "not json\n";                                        // 2
    text += broken("install_id", gone);                          // 3
    text += broken("ts", "2026-01-05 10:00:00");                 // 4
    // The shape is right but the day does not exist, so a check of the format alone would let it
    // pass.
    text += broken("ts", "2026-02-30T10:00:00.000Z");            // 5
    text += broken("seq", 0);                                    // 6
    text += broken("schema", 2);                                 // 7
    text += broken("params", nlohmann::json::array());           // 8
    text += "[1,2]\n";                                           // 9
    text += "{\"seq\":3,\"t\":1.5,\"name\":\"game_start\"}\n";   // 10: the old format
    text += "\n";
    std::ostringstream warnings;
    EventReport r = readText(text, warnings);
    // Of the 11 lines, one is an event, eight are malformed and one is in the old format. The
    // blank last line falls into none of these counts.
    EXPECT_EQ(r.events(), 1u);
    EXPECT_EQ(r.malformed(), 8u);
    EXPECT_EQ(r.oldFormat(), 1u);
    for (int n = 2; n <= 9; ++n)
        EXPECT_NE(warnings.str().find("f:" + std::to_string(n) + ": skipped: "), std::string::npos) << n;
    EXPECT_NE(warnings.str().find("f:3: skipped: no install_id"), std::string::npos);
    EXPECT_EQ(warnings.str().find("f:10:"), std::string::npos);
}

// Any number of data folders, events folders and files; the old file still
// read; nothing made; what is no regular file refused with one message.
TEST(EventReport, ReadsFoldersAndFilesAndCreatesNothing) {
    TempDir root;
    // one is a data folder, with an events folder and an old events.jsonl inside; two holds its
    // event files directly.
    const fs::path one = root.path() / "one", two = root.path() / "two";
    write(one / "events/events-2026-01-05.jsonl", start("a", "2026-01-05T10:00:00.000Z", 1));
    write(one / "events/events-2026-01-06.jsonl", end("a", "2026-01-06T10:00:00.000Z", 1, "completed"));
    write(one / "events.jsonl", "{\"seq\":1,\"t\":0.1,\"name\":\"open_first\"}\n");
    write(two / "events-2026-01-05.jsonl", start("b", "2026-01-05T10:00:00.000Z", 1));
    write(root.path() / "lone.jsonl", start("c", "2026-01-05T10:00:00.000Z", 1));

    std::ostringstream out, err;
    // one is listed twice. The single old-format line counted below shows that it is read once;
    // the player counts would be the same either way.
    EXPECT_EQ(EventReport::run({one, two / "", root.path() / "lone.jsonl", one}, true, out, err), 0) << err.str();
    auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["installs"], 3);
    EXPECT_EQ(j["levels"][0]["started"], 3);
    EXPECT_EQ(j["levels"][0]["completed"], 1);
    EXPECT_EQ(j["old_format_lines"], 1);
    EXPECT_EQ(err.str(), "");

    const fs::path missing = root.path() / "nobody";
    std::ostringstream out2, err2;
    EXPECT_EQ(EventReport::run({missing}, false, out2, err2), 1);
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_NE(err2.str().find("no such file or folder: " + missing.string()), std::string::npos);

    // A FIFO would block a plain read for good.
    const fs::path fifo = two / "events-2026-01-07.jsonl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ostringstream out3, err3;
    EXPECT_EQ(EventReport::run({two}, false, out3, err3), 1);
    EXPECT_NE(err3.str().find("not reading " + fifo.string()), std::string::npos) << err3.str();
    EXPECT_NE(out3.str().find("Installs: 1"), std::string::npos) << "the rest is still reported";
}

// A file a broken disk filled with zeros: the endless line is skipped without
// being held, and the lines after it still count.
TEST(EventReport, AnEndlessLineIsSkippedWithoutHoldingIt) {
    TempDir root;
    const fs::path file = root.path() / "events-2026-01-05.jsonl";
    {
        // The stream closes with this inner scope, so everything is written before addFile() opens
        // the file.
        std::ofstream f(file, std::ios::binary);
        std::string zeros(1 << 16, '\0');
        // Writes blocks of 64 KiB without a newline until more than three times the limit is out.
        for (size_t done = 0; done <= EventReport::kMaxLineBytes * 3; done += zeros.size()) f << zeros;
        f << "\n" << start("a", "2026-01-05T10:00:00.000Z", 2);
    }
    std::ostringstream warnings;
    EventReport r(warnings);
    std::string error;
    ASSERT_TRUE(r.addFile(file, error)) << error;
    EXPECT_EQ(r.malformed(), 1u);
    // This start follows the newline that ends the zeros, so it is found only if reading resumes
    // right there.
    EXPECT_EQ(r.level(2).started, 1u);
    EXPECT_NE(warnings.str().find(file.string() + ":1: skipped: a line over"), std::string::npos);
}

}  // namespace
