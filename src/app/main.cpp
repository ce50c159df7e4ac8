#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "platform/Log.h"

int main(int argc, char** argv) {
    using namespace tp::app;
    std::vector<std::string> args(argv + 1, argv + argc);
    auto cl = parseCommandLine(args);
    if (cl.error) {
        std::cerr << "trailpark: " << *cl.error << "\n" << usage() << "\n";
        return 2;
    }
    if (cl.options.help) {
        std::cout << usage() << "\n";
        return 0;
    }
    if (!cl.options.script.empty()) return runScript(cl.options);
    if (cl.options.autoplay) return runAutoplay(cl.options);
    // The windowed client arrives with the renderer; until then a plain start
    // runs the autoplay so `make run` shows the game working.
    return runAutoplay(cl.options);
}
