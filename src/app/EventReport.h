#pragma once
#include <array>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tp {

struct LevelFunnel {
    int started = 0;
    int completed = 0;
    int failed = 0;
};

// What an events.jsonl says about how players moved through the game.
struct Funnel {
    static constexpr int kLevels = 16;
    std::array<LevelFunnel, kLevels> levels{};  // [0] is level 1
    int firstStarts = 0;   // "open_first"
    int laterStarts = 0;   // "game_start"
    int modeChoices = 0;   // "mode_btn_1"
    std::map<std::string, int, std::less<>> otherEvents;  // panel events and anything unknown
    int events = 0;
    int malformedLines = 0;

    LevelFunnel& level(int number) { return levels.at(size_t(number - 1)); }
    const LevelFunnel& level(int number) const { return levels.at(size_t(number - 1)); }
};

// Reads the analytics SDK's event file into a per-level funnel. Lines that are
// not a JSON object with a string "name" are counted, never fatal; blank lines
// are ignored.
class EventReport {
public:
    static Funnel read(std::istream& in);
    // None when the file cannot be opened; error says why.
    static std::optional<Funnel> readFile(const std::filesystem::path& file, std::string& error);
    // `trailpark --report-events DIR`: prints the report for DIR/events.jsonl.
    // Returns the exit status: 0, or 1 when there is no readable file.
    static int run(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

    // Adds one event by name to the funnel.
    static void count(Funnel& funnel, std::string_view name);
};

// A readable table: one row per level (started, completed, failed, completion
// rate), then the other events.
std::string formatReport(const Funnel& funnel);

}  // namespace tp
