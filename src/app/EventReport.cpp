/*
 * Turns a file of JSON lines into per-level counts and prints them as a text table. run leads the
 * way: readFile opens the file, read parses it line by line, count files each event name under a
 * counter, and formatReport renders the finished Funnel. No state outlives a call, since the
 * Funnel is built in read and handed on by value. A bad line just raises a counter; run returns 1
 * when readFile yields nothing.
 */
#include "app/EventReport.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

namespace tp {
namespace {

constexpr std::string_view kStart = "md_1_start_level_";
constexpr std::string_view kComplete = "md_1_complete_level_";
constexpr std::string_view kFail = "md_1_fail_level_";

// The level number after prefix: decimal, no leading zero, 1..16. Anything
// else is not a level event of this game.
std::optional<int> levelNumber(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    auto digits = name.substr(prefix.size());
    // At most two characters reach from_chars, so n cannot overflow. "07" stops here, "1x" fails
    // below because end halts at the x, and "-5" parses but fails the range test.
    if (digits.empty() || digits.size() > 2 || digits[0] == '0') return std::nullopt;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (n < 1 || n > Funnel::kLevels) return std::nullopt;
    return n;
}

// readFile opens in binary, so a CRLF line can still end in a carriage return here.
bool blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

std::string pad(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string rate(const LevelFunnel& l) {
    // Levels without an intro cutscene send no start event: no rate to give.
    if (l.started == 0) return "-";
    char buf[32];
    // 3 completed of 8 started gives 37.5%.
    std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * l.completed / l.started);
    return buf;
}

}  // namespace

void EventReport::count(Funnel& f, std::string_view name) {
    // Counted before the name is sorted, so the total covers known and unknown names alike. A
    // level name with a bad number, such as md_1_start_level_17, passes no prefix test and ends in
    // otherEvents.
    ++f.events;
    if (auto n = levelNumber(name, kStart)) {
        ++f.level(*n).started;
    } else if (auto n = levelNumber(name, kComplete)) {
        ++f.level(*n).completed;
    } else if (auto n = levelNumber(name, kFail)) {
        ++f.level(*n).failed;
    } else if (name == "open_first") {
        ++f.firstStarts;
    } else if (name == "game_start") {
        ++f.laterStarts;
    } else if (name == "mode_btn_1") {
        ++f.modeChoices;
    } else {
        auto it = f.otherEvents.find(name);
        if (it == f.otherEvents.end()) it = f.otherEvents.emplace(std::string(name), 0).first;
        ++it->second;
    }
}

Funnel EventReport::read(std::istream& in) {
    Funnel f;
    for (std::string line; std::getline(in, line);) {
        if (blank(line)) continue;
        auto event = nlohmann::json::parse(line, nullptr, false);
        // With exceptions off, a parse error yields a discarded value. The order of the tests
        // matters: event["name"] throws on a non-object, and on an object without the key it would
        // insert a null.
        if (event.is_discarded() || !event.is_object() || !event.contains("name") || !event["name"].is_string()) {
            ++f.malformedLines;
            continue;
        }
        count(f, event["name"].get_ref<const std::string&>());
    }
    return f;
}

std::optional<Funnel> EventReport::readFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // Some standard libraries open a directory as a stream without an error, which would then read
    // as an empty event file. Because ec is passed, a missing path does not throw here and fails
    // at the open below.
    if (std::filesystem::is_directory(file, ec)) {
        error = file.string() + " is a directory";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return std::nullopt;
    }
    return read(in);
}

int EventReport::run(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
    auto file = dataDir / "events.jsonl";
    std::string error;
    auto funnel = readFile(file, error);
    if (!funnel) {
        err << "trailpark: no events to report: " << error << "\n";
        return 1;
    }
    out << "Events in " << file.string() << "\n" << formatReport(*funnel);
    return 0;
}

std::string formatReport(const Funnel& f) {
    std::string s;
    s += "Level  Started  Completed  Failed  Completion rate\n";
    for (int n = 1; n <= Funnel::kLevels; ++n) {
        const auto& l = f.level(n);
        // Past the first column, each width is the heading plus its two leading spaces, such as 9
        // for "  Started", so the heading line and these numbers must change together.
        s += pad(std::to_string(n), 5) + pad(std::to_string(l.started), 9) + pad(std::to_string(l.completed), 11) +
             pad(std::to_string(l.failed), 8) + pad(rate(l), 17) + "\n";
    }
    s += "\n";
    s += "First starts (open_first):  " + std::to_string(f.firstStarts) + "\n";
    s += "Later starts (game_start):  " + std::to_string(f.laterStarts) + "\n";
    s += "Mode choices (mode_btn_1):  " + std::to_string(f.modeChoices) + "\n";
    if (!f.otherEvents.empty()) {
        s += "Other events:\n";
        for (const auto& [name, n] : f.otherEvents) s += "  " + name + "  " + std::to_string(n) + "\n";
    }
    s += "Total events: " + std::to_string(f.events) + "\n";
    if (f.malformedLines > 0) s += "skipped " + std::to_string(f.malformedLines) + " malformed lines\n";
    return s;
}

}  // namespace tp
