/*
 * Reads analytics events, one JSON object per line, and adds them up into players by level,
 * retention, ad revenue and coins. run() turns the given paths into files with filesOf(),
 * addFile() passes their lines to addLine(), and that checks the envelope and updates the tallies
 * which text() and toJson() read afterwards. Players are kept as sets of install ids, so repeated
 * plays do not inflate them, whereas impressions, coins and durations grow with each line. Only
 * run() guards against reading a file twice, so a direct caller of addFile() has to do so itself.
 */
#include "app/EventReport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/UserDirectories.h"
#include "platform/InputFile.h"
#include "platform/prefs/DataDirectory.h"

namespace tp {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The fault text in envelopeFault() spells this number out, so the two change together.
constexpr int kSchema = 1;

// Does no bounds check: s must reach at least to from + n. dayOf() makes sure of that by testing
// the length first.
bool digits(std::string_view s, size_t from, size_t n) {
    for (size_t i = from; i < from + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// 2026-01-05T12:00:00.000Z, as the SDK writes it: the day as days since
// 1970-01-01, or none when it is not a real time in that form.
std::optional<int> dayOf(std::string_view ts) {
    // The length comes first, as every index below relies on it.
    if (ts.size() != 24 || ts[4] != '-' || ts[7] != '-' || ts[10] != 'T' || ts[13] != ':' || ts[16] != ':' ||
        ts[19] != '.' || ts[23] != 'Z')
        return std::nullopt;
    // Must come before num: std::stoi would throw on letters and would let a sign or a leading
    // blank through.
    if (!digits(ts, 0, 4) || !digits(ts, 5, 2) || !digits(ts, 8, 2) || !digits(ts, 11, 2) || !digits(ts, 14, 2) ||
        !digits(ts, 17, 2) || !digits(ts, 20, 3))
        return std::nullopt;
    auto num = [&](size_t from, size_t n) { return std::stoi(std::string(ts.substr(from, n))); };
    using namespace std::chrono;
    // ok() knows the length of each month, so 2026-02-30 is refused although its digits are fine.
    year_month_day ymd{year{num(0, 4)}, month{unsigned(num(5, 2))}, day{unsigned(num(8, 2))}};
    if (!ymd.ok() || num(11, 2) > 23 || num(14, 2) > 59 || num(17, 2) > 59) return std::nullopt;
    // The time of day is dropped, so days are UTC days: any time on 2026-01-05 gives 20458.
    return int(sys_days{ymd}.time_since_epoch().count());
}

// The reverse of dayOf(): 20458 gives "2026-01-05". Year, month and day are padded with zeros, so
// maps keyed by this text are in date order.
std::string dayText(int days) {
    using namespace std::chrono;
    year_month_day ymd{sys_days{std::chrono::days{days}}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    return buf;
}

// contains() has to come first, because reading a missing key of a const object is undefined in
// this library.
bool isText(const json& e, const char* key) { return e.contains(key) && e[key].is_string() && !e[key].get_ref<const std::string&>().empty(); }

// Why the envelope is not one of ours; empty when it is.
std::string envelopeFault(const json& e) {
    // The later lookups need an object, so this test leads. The first fault found is the one
    // reported.
    if (!e.is_object()) return "not a JSON object";
    if (!e.contains("schema")) return "no schema";
    if (!e["schema"].is_number_integer() || e["schema"].get<int64_t>() != kSchema) return "schema is not 1";
    for (const char* key : {"event_id", "install_id", "session_id", "app_version", "platform", "name"})
        if (!isText(e, key)) return std::string("no ") + key;
    // addLine() takes the day out of dayOf() without looking, and this test is what allows it.
    if (!e.contains("ts") || !e["ts"].is_string() || !dayOf(e["ts"].get_ref<const std::string&>())) return "ts is not a UTC time";
    if (!e.contains("seq") || !e["seq"].is_number_integer() || e["seq"].get<int64_t>() < 1) return "seq is not a positive whole number";
    if (!e.contains("params") || !e["params"].is_object()) return "params is not an object";
    return {};
}

// None for a missing key and for anything but an integer: 3.0 and "3" do not count.
std::optional<int64_t> whole(const json& params, const char* key) {
    auto it = params.find(key);
    if (it == params.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

// A missing or non-text value becomes the empty string, so coins without a source, for example,
// are gathered under an empty name.
std::string textOf(const json& params, const char* key) {
    auto it = params.find(key);
    return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Nearest rank: the smallest value with at least q of the plays at or below it.
int64_t quantile(std::vector<int64_t> v, double q) {
    // -1 means "no plays". Durations below zero are never stored, so it cannot be mistaken for a
    // result.
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    // With five plays, q 0.5 gives 2.5, rounded up to the 3rd, and q 0.9 gives 4.5, so the 5th.
    // Four plays at 0.5 give the 2nd; the middle two are not averaged.
    size_t rank = size_t(std::ceil(q * double(v.size())));
    // The clamp keeps the rank within 1 to the size, so that taking 1 off gives a valid index.
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// Aligns to the right. Text wider than the column is kept whole and pushes the rest of the row
// along.
std::string pad(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// The dash avoids a division by zero and sets "nobody to count" apart from 0.0%.
std::string percent(size_t part, size_t whole) {
    if (whole == 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * double(part) / double(whole));
    return buf;
}

std::string seconds(int64_t ms) {
    if (ms < 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", double(ms) / 1000.0);
    return buf;
}

// Amounts are in millionths, so six decimals show them in full: 12500 gives "0.012500".
std::string money(int64_t micros) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6f", double(micros) / 1e6);
    return buf;
}

bool isEventsFileName(const std::string& name) {
    return name == "events.jsonl" || (name.starts_with("events-") && name.ends_with(".jsonl"));
}

}  // namespace

// Names places to look, not files known to exist; run() keeps quiet about a default that is
// missing.
std::vector<fs::path> EventReport::defaultPaths() {
    std::vector<fs::path> out;
    auto events = app::UserDirectories::events(app::UserDirectories::fromProcess());
    if (!events.empty()) out.push_back(events);
    out.push_back(DataDirectory::locate(std::nullopt) / "events.jsonl");
    return out;
}

std::vector<fs::path> EventReport::filesOf(const fs::path& path) {
    // The link itself is looked at, not its target, so a dangling link still counts as present and
    // is passed on for addFile() to open instead of vanishing from the report.
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return {};
    // A path that is not a folder is taken whatever its name; the name pattern applies only to
    // what is found inside folders.
    if (!fs::is_directory(fs::status(path, ec))) return {path};
    std::vector<fs::path> out;
    // A data folder holds events/ and maybe the old single file; an events
    // folder holds the day files.
    for (const fs::path& dir : {path / "events", path}) {
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<fs::path> found;
        // With ec passed along, a listing error ends the loop instead of throwing.
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (isEventsFileName(it->path().filename().string())) found.push_back(it->path());
        // A folder is listed in no particular order; sorting makes the order of reading, and so of
        // the warnings, repeatable.
        std::sort(found.begin(), found.end());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

// Counts every bad line but prints only the first kMaxLineWarnings of the whole report, not of
// each file. run() tells how many more there were.
void EventReport::skip(const std::string& where, const std::string& why) {
    ++malformed_;
    if (++warned_ <= kMaxLineWarnings) warn_ << "trailpark: " << where << ": skipped: " << why << "\n";
}

// False means the file could not be opened or a read failed part way, with the reason in error.
// Lines added before such a failure stay in the tallies.
bool EventReport::addFile(const fs::path& file, std::string& error) {
    InputFile in = InputFile::open(file, FileKind::Events);
    if (!in) {
        error = in.error();
        return false;
    }
    std::string line;
    const std::string name = file.string();
    while (true) {
        auto got = in.readLine(line, kMaxLineBytes);
        if (got == InputFile::Line::End) break;
        if (got == InputFile::Line::Failed) {
            error = in.error();
            return false;
        }
        std::string where = name + ":" + std::to_string(in.lineNumber());
        if (got == InputFile::Line::TooLong) {
            skip(where, "a line over " + std::to_string(kMaxLineBytes) + " bytes");
            continue;
        }
        addLine(line, where);
    }
    return true;
}

void EventReport::addLine(std::string_view line, const std::string& where) {
    // Blank lines, also those with just a carriage return, are passed over and not counted as
    // malformed.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos) return;
    // The false turns exceptions off: bad text gives a discarded value, which the next line tests.
    json e = json::parse(line, nullptr, false);
    if (e.is_discarded()) return skip(where, "not JSON");
    // Lines of the old single file: a name and a time, no envelope to tell
    // one player from another.
    if (e.is_object() && !e.contains("schema") && e.contains("seq") && e.contains("name")) {
        ++oldFormat_;
        return;
    }
    // From here on each envelope field is known to be present and of its type, so the reads below
    // need no checks.
    if (std::string why = envelopeFault(e); !why.empty()) return skip(where, why);

    // Counted before the name is looked at: an event with a name not handled below still adds to
    // installs, sessions and active days.
    ++events_;
    const std::string& install = e["install_id"].get_ref<const std::string&>();
    installs_.insert(install);
    sessions_.insert(e["session_id"].get<std::string>());
    std::string ts = e["ts"].get<std::string>();
    int day = *dayOf(ts);
    activeDays_[install].insert(day);

    const std::string& name = e["name"].get_ref<const std::string&>();
    const json& p = e["params"];
    if (name == "level_start" || name == "level_end") {
        auto level = whole(p, "level");
        // Guards the index into levels_. The event drops out of the level table only; it has been
        // counted above.
        if (!level || *level < 1 || *level > kLevels) return;
        Level& l = levels_[size_t(*level - 1)];
        if (name == "level_start") {
            l.started.insert(install);
            return;
        }
        std::string result = textOf(p, "result");
        // An install that fails three times and then completes stands once in failed and once in
        // completed, while durations gets an entry for each completed play that has a valid time.
        if (result == "completed") {
            l.completed.insert(install);
            if (auto ms = whole(p, "duration_ms"); ms && *ms >= 0) l.durations.push_back(*ms);
        } else if (result == "failed") {
            l.failed.insert(install);
        }
    } else if (name == "ad_impression") {
        auto micros = whole(p, "value_micros");
        // The currency is part of the key, since amounts in different currencies cannot be added.
        // An impression without a value still counts as one.
        Revenue& r = revenue_[{dayText(day), textOf(p, "format"), textOf(p, "currency")}];
        ++r.impressions;
        if (micros) r.micros += *micros;
    } else if (name == "coins") {
        auto delta = whole(p, "delta");
        if (!delta) return;
        // The sign decides the side, and both sides are kept as positive sums: a delta of -30 adds
        // 30 to its sink.
        if (*delta > 0) earned_[textOf(p, "source")] += *delta;
        else spent_[textOf(p, "sink")] -= *delta;
    }
}

EventReport::LevelPlayers EventReport::level(int number) const {
    const Level& l = levels_.at(size_t(number - 1));
    LevelPlayers out;
    out.started = l.started.size();
    out.completed = l.completed.size();
    out.failed = l.failed.size();
    if (out.started > 0) {
        // Only installs seen both starting and completing count, which keeps the rate at 1 or
        // below even if some start lines are absent. With 4 started and 3 completed, 2 of them
        // among the starters, the rate is 0.5. With no starts it keeps its default, and the
        // reports take a negative rate as none.
        size_t both = 0;
        for (auto& id : l.completed) both += l.started.count(id);
        out.completionRate = double(both) / double(out.started);
    }
    out.medianMs = quantile(l.durations, 0.5);
    out.p90Ms = quantile(l.durations, 0.9);
    return out;
}

std::map<std::string, EventReport::Cohort> EventReport::retention() const {
    std::map<std::string, Cohort> out;
    for (const auto& [install, days] : activeDays_) {
        // The install day is the earliest active day in the files read. D1 and D7 mean active on
        // exactly that later day: days 20458, 20459 and 20462 count for D1 but not for D7, which
        // needs 20465.
        int first = *days.begin();
        Cohort& c = out[dayText(first)];
        ++c.installs;
        c.day1 += days.count(first + 1);
        c.day7 += days.count(first + 7);
    }
    return out;
}

std::string EventReport::text() const {
    std::string s;
    s += "Installs: " + std::to_string(installs()) + ", sessions: " + std::to_string(sessions()) +
         ", events: " + std::to_string(events()) + "\n\n";
    s += "Players by level (completion rate: of the players who started)\n";
    s += "Level  Started  Completed  Failed  Completion rate  Median time  p90 time\n";
    for (int n = 1; n <= kLevels; ++n) {
        LevelPlayers l = level(n);
        // The rate goes through percent() as parts of a thousand, enough for its one decimal: 2 of
        // 3 becomes 667 and prints as 66.7%.
        std::string rate = l.completionRate < 0 ? "-" : percent(size_t(std::lround(l.completionRate * 1000)), 1000);
        // Each width is that of its heading with the two blanks before it, so a renamed heading
        // needs its number here changed too.
        s += pad(std::to_string(n), 5) + pad(std::to_string(l.started), 9) + pad(std::to_string(l.completed), 11) +
             pad(std::to_string(l.failed), 8) + pad(rate, 17) + pad(seconds(l.medianMs), 13) + pad(seconds(l.p90Ms), 10) +
             "\n";
    }
    s += "\nRetention by install day\nInstall day  Installs  D1 players  D1   D7 players  D7\n";
    for (const auto& [day, c] : retention())
        s += day + pad(std::to_string(c.installs), 11) + pad(std::to_string(c.day1), 12) + pad(percent(c.day1, c.installs), 7) +
             pad(std::to_string(c.day7), 12) + pad(percent(c.day7, c.installs), 7) + "\n";
    s += "\nAd impressions and revenue by day and format\nDay         Format                 Impressions  Revenue\n";
    for (const auto& [key, r] : revenue_) {
        const auto& [day, format, currency] = key;
        std::string f = format;
        // Fills up with blanks on the right; the max keeps resize from cutting a longer format
        // name.
        f.resize(std::max<size_t>(f.size(), 22), ' ');
        s += day + "  " + f + pad(std::to_string(r.impressions), 12) + "  " + money(r.micros) + " " + currency + "\n";
    }
    s += "\nCoins earned by source\n";
    for (const auto& [source, n] : earned_) s += "  " + source + "  " + std::to_string(n) + "\n";
    if (earned_.empty()) s += "  none\n";
    s += "Coins spent by sink\n";
    for (const auto& [sink, n] : spent_) s += "  " + sink + "  " + std::to_string(n) + "\n";
    if (spent_.empty()) s += "  none\n";
    if (malformed_ > 0) s += "\nskipped " + std::to_string(malformed_) + " malformed lines\n";
    if (oldFormat_ > 0)
        s += "\n" + std::to_string(oldFormat_) + " lines of the old format (no envelope: no player to count them for) left out\n";
    return s;
}

nlohmann::ordered_json EventReport::toJson() const {
    nlohmann::ordered_json j;
    j["installs"] = installs();
    j["sessions"] = sessions();
    j["events"] = events();
    j["malformed_lines"] = malformed_;
    j["old_format_lines"] = oldFormat_;
    // ordered_json keeps its members in a vector, so adding a key to j can move them and leave
    // this reference dangling. Each array is therefore filled completely before the next key is
    // added.
    auto& levels = j["levels"] = nlohmann::ordered_json::array();
    for (int n = 1; n <= kLevels; ++n) {
        LevelPlayers l = level(n);
        nlohmann::ordered_json row;
        row["level"] = n;
        row["started"] = l.started;
        row["completed"] = l.completed;
        row["failed"] = l.failed;
        // A default-made value is JSON null, which here says "no data" where the text report
        // prints a dash.
        row["completion_rate"] = l.completionRate < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(l.completionRate);
        row["median_ms"] = l.medianMs < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(l.medianMs);
        row["p90_ms"] = l.p90Ms < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(l.p90Ms);
        levels.push_back(row);
    }
    auto& cohorts = j["retention"] = nlohmann::ordered_json::array();
    for (const auto& [day, c] : retention())
        cohorts.push_back({{"install_day", day}, {"installs", c.installs}, {"d1", c.day1}, {"d7", c.day7}});
    auto& revenue = j["ad_revenue"] = nlohmann::ordered_json::array();
    for (const auto& [key, r] : revenue_) {
        const auto& [day, format, currency] = key;
        revenue.push_back({{"day", day},
                           {"format", format},
                           {"currency", currency},
                           {"impressions", r.impressions},
                           {"value_micros", r.micros}});
    }
    j["coins_earned"] = earned_;
    j["coins_spent"] = spent_;
    return j;
}

// Returns 0 only when at least one file was read and nothing failed. If some paths fail, the
// report on the others is still printed, but the result is 1.
int EventReport::run(const std::vector<fs::path>& given, bool asJson, std::ostream& out, std::ostream& err) {
    const bool defaults = given.empty();
    std::vector<fs::path> paths = defaults ? defaultPaths() : given;
    EventReport report(err);
    bool failed = false;
    size_t read = 0;
    std::set<fs::path> seen;
    for (const fs::path& path : paths) {
        auto files = filesOf(path);
        std::error_code ec;
        if (!defaults && !fs::exists(fs::symlink_status(path, ec))) {
            err << "trailpark: no such file or folder: " << path.string() << "\n";
            failed = true;
        } else if (files.empty() && !defaults) {
            // A player who never went online, or never agreed: nothing to count.
            err << "trailpark: no events in " << path.string() << "\n";
        }
        for (const fs::path& file : files) {
            std::error_code ec;
            // Resolves links and "..", so naming a data folder and also its events folder leads to
            // the same keys and each file is read once. If that fails, the path as given serves as
            // the key.
            fs::path key = fs::weakly_canonical(file, ec);
            if (!seen.insert(ec ? file : key).second) continue;  // named twice: counted once
            std::string error;
            if (!report.addFile(file, error)) {
                err << "trailpark: not reading " << error << "\n";
                failed = true;
                continue;
            }
            ++read;
        }
    }
    if (read == 0) {
        // After a failure the reason is already on err, so this message is only for a search that
        // found nothing.
        if (!failed) {
            err << "trailpark: no events to report";
            if (defaults)
                for (const fs::path& p : paths) err << " (nothing in " << p.string() << ")";
            err << "\n";
        }
        return 1;
    }
    if (report.warned_ > kMaxLineWarnings)
        err << "trailpark: " << report.warned_ - kMaxLineWarnings << " more malformed lines skipped\n";
    // The report goes to out and all warnings to err, so the JSON can be piped on as one document.
    if (asJson) out << report.toJson().dump(2) << "\n";
    else out << report.text();
    return failed ? 1 : 0;
}

}  // namespace tp
