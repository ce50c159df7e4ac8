#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tp::app {

// One line of a scenario file, split into words (quoted strings unescaped).
struct ScenarioLine {
    int number = 0;
    std::string command;
    struct Word {
        std::string text;
        bool quoted = false;
    };
    std::vector<Word> args;
};

struct Scenario {
    std::string file;
    std::vector<ScenarioLine> lines;
};

// Splits the text into lines and words; the only errors here are broken
// quoting. Command names and argument counts are checked by the runner.
struct ScenarioParseResult {
    Scenario scenario;
    std::optional<std::string> error;  // "file:line: message"
};
ScenarioParseResult parseScenario(const std::string& file, const std::string& text);

}  // namespace tp::app
