#pragma once
// Runs a scenario written out in a test on a game the test built, and hands
// back what the runner printed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Game.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioRunner.h"

namespace tp::app {

inline int runScenarioText(Game& game, const std::string& name, const std::string& text, std::string& output) {
    auto parsed = parseScenario(name, text);
    EXPECT_FALSE(parsed.error) << parsed.error.value_or("");
    std::ostringstream out;
    ScenarioRunner runner(game, out);
    int status = runner.run(parsed.scenario);
    output = out.str();
    return status;
}

}  // namespace tp::app
