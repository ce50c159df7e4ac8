/*
 * Turns the command line into one run mode and returns its exit status, with 2 for a line that
 * cannot be parsed. The checks run in order and the first match returns, so help wins over
 * version, and a script wins over the window and the autoplay.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/EventReport.h"
#include "app/HeadlessRunner.h"
#include "platform/Log.h"

#ifdef TRAILPARK_WITH_CLIENT
#include "app/client/ScreenshotCommand.h"
#include "app/client/WindowedClient.h"
#endif

int main(int argc, char** argv) {
    using namespace tp::app;
    std::vector<std::string> args(argv + 1, argv + argc);
    auto cl = parseCommandLine(args);
    if (cl.error) {
        std::cerr << "trailpark: " << *cl.error << "\n" << usage() << "\n";
        return 2;
    }
    const CommandLine& o = cl.options;
    if (o.verbosity == CommandLine::Verbosity::Quiet) tp::Log::setEchoLevel(tp::LogLevel::Error);
    if (o.verbosity == CommandLine::Verbosity::Verbose) tp::Log::setEchoLevel(tp::LogLevel::Debug);
    if (o.help) {
        std::cout << helpText() << "\n";
        return 0;
    }
    if (o.version) {
        std::cout << versionText() << "\n";
        return 0;
    }
    if (o.reportEvents) {
        std::vector<std::filesystem::path> paths(o.reportPaths.begin(), o.reportPaths.end());
        // The data directory is reported on only when no paths were named.
        if (paths.empty() && !o.dataDir.empty()) paths.push_back(o.dataDir);
        return tp::EventReport::run(paths, o.json, std::cout, std::cerr);
    }
#ifdef TRAILPARK_WITH_CLIENT
    // Registered ahead of the script check, so the command is there before a script runs.
    tp::client::registerScreenshotCommand();
#endif
    if (!o.script.empty()) return runScript(o);
#ifdef TRAILPARK_WITH_CLIENT
    // Autoplay normally runs without a window; asking for frame statistics gives it one.
    if (!o.headless && (!o.autoplay || o.frameStats) && tp::client::displayAvailable()) return tp::client::runWindowed(o);
#endif
    if (o.frameStats) {
        std::cerr << "trailpark: --frame-stats needs a window, and no display was found\n";
        return 1;
    }
    return runAutoplay(o);
}
