// Scenario files are hand-written: the reader must turn any text into lines or
// one error naming the line, and each word must read as a value or as nothing.
#include <cstdint>
#include <string>

#include "scenario/Scenario.h"
#include "scenario/ScenarioRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = tp::app::parseScenario("fuzz.scn", text);
    if (parsed.error) return 0;
    for (auto& line : parsed.scenario.lines)
        for (auto& word : line.args) (void)tp::app::ScenarioRunner::parseValue(word);
    return 0;
}
