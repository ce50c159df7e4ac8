#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

namespace tp {

// What the analytics event files of any number of players say: counted in
// players (installs), not events, so that files joined from many installs
// answer what a data team asks. Reads whole lines only, one at a time with a
// bound, and writes nothing anywhere.
class EventReport {
public:
    static constexpr int kLevels = 16;
    // A longer line is no event of ours (a file a broken disk filled with
    // zeros): skipped, never held whole.
    static constexpr size_t kMaxLineBytes = size_t(1) << 20;
    // Warnings naming a file and line, before the rest are only counted.
    static constexpr int kMaxLineWarnings = 20;

    // `trailpark --report-events [--json] [PATH...]`: each PATH a data folder
    // (its events/ and the old events.jsonl), an events folder or an events
    // file; none: the default places. Returns 0, or 1 when a path could not
    // be read or no events file was found.
    static int run(const std::vector<std::filesystem::path>& paths, bool json, std::ostream& out, std::ostream& err);
    // The default places: the events folder of the state home and the old
    // file in the data folder.
    static std::vector<std::filesystem::path> defaultPaths();

    explicit EventReport(std::ostream& warnings) : warn_(warnings) {}

    // The event files a path stands for, in name order; a path that is
    // missing gives none.
    static std::vector<std::filesystem::path> filesOf(const std::filesystem::path& path);
    // Reads one file; false (error set, naming the file) when it is not a
    // regular file or cannot be read.
    bool addFile(const std::filesystem::path& file, std::string& error);
    // One line of a file; `where` names it in a warning ("file:line").
    void addLine(std::string_view line, const std::string& where);

    std::string text() const;
    nlohmann::ordered_json toJson() const;

    // Figures, for tests.
    size_t installs() const { return installs_.size(); }
    size_t sessions() const { return sessions_.size(); }
    uint64_t events() const { return events_; }
    uint64_t malformed() const { return malformed_; }
    uint64_t oldFormat() const { return oldFormat_; }
    struct LevelPlayers {
        size_t started = 0, completed = 0, failed = 0;
        double completionRate = -1;  // of the players who started; -1: none started
        int64_t medianMs = -1, p90Ms = -1;  // completed plays
    };
    LevelPlayers level(int number) const;
    struct Cohort {
        size_t installs = 0, day1 = 0, day7 = 0;
    };
    // By install day (YYYY-MM-DD, the day of an install's first event).
    std::map<std::string, Cohort> retention() const;
    struct Revenue {
        uint64_t impressions = 0;
        int64_t micros = 0;
    };
    // By (day, format, currency).
    std::map<std::tuple<std::string, std::string, std::string>, Revenue> revenue() const { return revenue_; }
    const std::map<std::string, int64_t>& coinsEarned() const { return earned_; }
    const std::map<std::string, int64_t>& coinsSpent() const { return spent_; }

private:
    void skip(const std::string& where, const std::string& why);

    std::ostream& warn_;
    std::set<std::string> installs_, sessions_;
    uint64_t events_ = 0, malformed_ = 0, oldFormat_ = 0;
    int warned_ = 0;
    struct Level {
        std::set<std::string> started, completed, failed;
        std::vector<int64_t> durations;
    };
    std::array<Level, kLevels> levels_;
    std::map<std::string, std::set<int>> activeDays_;  // install -> days since the epoch
    std::map<std::tuple<std::string, std::string, std::string>, Revenue> revenue_;
    std::map<std::string, int64_t> earned_, spent_;
};

}  // namespace tp
