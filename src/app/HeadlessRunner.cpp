#include "app/HeadlessRunner.h"

#include <filesystem>
#include <iostream>

#include "scenario/AdsCommands.h"
#include "app/Autoplay.h"
#include "scenario/DrivingCommands.h"
#include "scenario/ExtrasCommands.h"
#include "app/FrontendAutoplay.h"
#include "app/Game.h"
#include "scenario/InputCommands.h"
#include "scenario/ScenarioRunner.h"
#include "platform/InputFile.h"
#include "platform/Log.h"
#include "platform/TempDir.h"

namespace tp::app {

namespace {
GameOptions optionsFrom(const CommandLine& cl, const std::filesystem::path& dataDir) {
    GameOptions o = gameOptionsFrom(cl);
    o.headless = true;
    o.dataDir = dataDir;
    return o;
}
}  // namespace

int runScript(const CommandLine& cl) {
    if (cl.script.empty()) {
        std::cerr << "trailpark: no scenario file named\n";
        return 2;
    }
    std::string why;
    auto text = readWholeFile(cl.script, FileKind::Scenario, why);
    if (!text) {
        std::cerr << "trailpark: not a scenario file: " << why << "\n";
        return 2;
    }
    auto parsed = parseScenario(cl.script, *text);
    if (parsed.error) {
        std::cout << *parsed.error << std::endl;
        return 2;
    }
    registerDrivingCommands();
    registerAdsCommands();
    registerInputCommands();
    registerExtrasCommands();
    TempDir temp;  // a fresh, empty data directory for one run
    std::filesystem::path dir = cl.dataDir.empty() ? temp.path() : std::filesystem::path(cl.dataDir);
    // What the game logs while it starts (a store moved aside) is for expect-log too.
    Log::clear();
    Game game(optionsFrom(cl, dir));
    ScenarioRunner runner(game, std::cout);
    return statusWithProgressKept(game, runner.run(parsed.scenario), std::cout);
}

int runAutoplay(const CommandLine& cl) {
    TempDir temp;  // a fresh, empty data directory for one run
    // A fresh data directory unless one is named: the autoplay starts a new game.
    std::filesystem::path dir = cl.dataDir.empty() ? temp.path() : std::filesystem::path(cl.dataDir);
    Game game(optionsFrom(cl, dir));
    return statusWithProgressKept(game, runAutoplayIn(game, cl, std::cout) ? 0 : 1, std::cout);
}

int statusWithProgressKept(Game& game, int status, std::ostream& out) {
    auto why = game.progressNotKept();
    if (!why) return status;
    out << "trailpark: progress was not kept: " << *why << std::endl;
    return kProgressNotKept;
}

bool runAutoplayIn(Game& game, const CommandLine& cl, std::ostream& out) {
    if (!cl.levelFrom) {
        FrontendAutoplay player(game, out);
        return player.run();
    }
    // --levels A-B: straight into the levels, without the menus.
    Autoplay autoplay(game, out);
    return autoplay.playLevels(cl.levelFrom, cl.levelTo);
}

}  // namespace tp::app
