/*
 * Plays the .scn scripts found directly in the fixtures folder, each in a game of its own. A
 * script is parsed, the two daily-reward singletons are emptied, and a Game with the fixture
 * assets and no persistent store goes to the ScenarioRunner, whose result must be 0. Its output is
 * printed only on failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Game.h"
#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "dailyrewards/DailyRewards.h"
#include "dailyrewards/DailyRewardsInterface.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

// The calendar flows as scenarios, against a small scene that holds the
// window the way the main menu will.
const fs::path kFixtures = fs::path(TRAILPARK_SOURCE_DIR) / "tests/fixtures/dailyrewards";

TEST(DailyScenarioTest, EveryCalendarScenarioPasses) {
    int ran = 0;
    for (auto& entry : fs::directory_iterator(kFixtures)) {
        if (entry.path().extension() != ".scn") continue;
        ++ran;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = tp::app::parseScenario(entry.path().string(), text.str());
        ASSERT_FALSE(parsed.error) << *parsed.error;

        // These statics outlive a Game, so without the resets a scenario could start with state
        // left by the one before.
        tp::DailyRewards::_instance.reset();
        tp::DailyRewardsInterface::instance.reset();
        tp::Log::setEcho(false);
        tp::app::GameOptions options;
        options.assetsDir = kFixtures / "assets";
        options.persistentStore = false;
        tp::app::Game game(options);
        std::ostringstream out;
        tp::app::ScenarioRunner runner(game, out);
        EXPECT_EQ(runner.run(parsed.scenario), 0) << out.str();
        tp::Log::setEcho(true);
    }
    // Without this, a folder with no scripts would pass.
    EXPECT_GT(ran, 0);
}

}  // namespace
