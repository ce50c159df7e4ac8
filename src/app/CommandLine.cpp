#include "app/CommandLine.h"

#include <cstdlib>

#include "sdk/ads/AdNetworkSettings.h"

namespace tp::app {

const char* usage() {
    return "usage: trailpark [--headless] [--autoplay [--levels A-B]] [--script FILE.scn] [--data-dir DIR] [--assets DIR]\n"
           "                 [--memory-mb N] [--offline] [--seed N] [--ads \"FORMAT KEY=VALUE...;...\"] [--lang LANGUAGE]\n"
           "                 [--report-events [--json] [PATH...]] [--frame-stats] [--help] [--version]";
}

std::string helpText() {
    return std::string(usage()) +
           "\n\n"
           "Drive offroad courses and park before the clock runs out. With no options\n"
           "the game opens a window; without a display it plays the headless autoplay.\n\n"
           "  --headless            run without a window, on a manual clock\n"
           "  --autoplay            play the menus and every level with the autopilot\n"
           "  --levels A-B          with --autoplay: only levels A to B, without the menus\n"
           "  --script FILE.scn     run a scenario file and report its checks\n"
           "  --data-dir DIR        saved progress (default $XDG_DATA_HOME/trailpark)\n"
           "  --assets DIR          scenes and prefabs (default: beside the executable)\n"
           "  --memory-mb N         the device memory the game sees\n"
           "  --offline             start with the network unreachable\n"
           "  --seed N              seed of the simulated ad network\n"
           "  --ads SETTINGS        simulated ad network, \"FORMAT KEY=VALUE...;...\"\n"
           "  --lang LANGUAGE       the language shown (en, de, fr, es, pt_BR, ru); default:\n"
           "                        the one chosen in the settings, else the system's\n"
           "  --report-events [PATH...]  players, funnel, retention, ad revenue and coins from the\n"
           "                        analytics events of data folders, events folders or files\n"
           "  --json                with --report-events: one JSON document\n"
           "  --frame-stats         in the window: frame times at exit; with --autoplay\n"
           "                        the autopilot plays in the window\n"
           "  --help                this text\n"
           "  --version             the game's version\n\n"
           "Screenshots (F12) go to Trailpark/ in the pictures folder.";
}

std::string versionText() { return std::string("trailpark ") + TRAILPARK_VERSION; }

static bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    auto& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            // An empty word is an unset variable in a test job: never a default.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                r.error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--frame-stats") o.frameStats = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--script") {
            auto v = value("a file");
            if (!v) return r;
            o.script = *v;
        } else if (a == "--data-dir") {
            auto v = value("a directory");
            if (!v) return r;
            o.dataDir = *v;
        } else if (a == "--lang") {
            auto v = value("a language");
            if (!v) return r;
            o.language = *v;
        } else if (a == "--assets") {
            auto v = value("a directory");
            if (!v) return r;
            o.assetsDir = *v;
        } else if (a == "--ads") {
            auto v = value("ad network settings");
            if (!v) return r;
            o.ads = *v;
            tp::ads::AdNetworkSettings check;
            if (auto err = check.applyAll(o.ads)) return r.error = "--ads: " + *err, r;
        } else if (a == "--memory-mb") {
            auto v = value("a number");
            long long n;
            if (!v) return r;
            if (!parseInt(*v, 1, 1 << 24, n)) return r.error = "--memory-mb needs a positive number", r;
            o.memoryMB = int(n);
        } else if (a == "--seed") {
            auto v = value("a number");
            long long n;
            if (!v) return r;
            if (!parseInt(*v, 0, 0xffffffffLL, n)) return r.error = "--seed needs a number", r;
            o.seed = uint32_t(n);
        } else if (a == "--levels") {
            auto v = value("A-B");
            if (!v) return r;
            auto dash = v->find('-');
            long long from, to;
            if (dash == std::string::npos) {
                if (!parseInt(*v, 1, 16, from)) return r.error = "--levels needs A-B with levels 1 to 16", r;
                to = from;
            } else if (!parseInt(v->substr(0, dash), 1, 16, from) || !parseInt(v->substr(dash + 1), 1, 16, to) ||
                       from > to) {
                return r.error = "--levels needs A-B with levels 1 to 16", r;
            }
            o.levelFrom = int(from);
            o.levelTo = int(to);
        } else if (a == "--report-events") {
            o.reportEvents = true;
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.reportPaths.push_back(args[++i]);
        } else if (a == "--json") {
            o.json = true;
        } else if (o.reportEvents && a.rfind("--", 0) != 0) {
            o.reportPaths.push_back(a);  // --report-events --json PATH...
        } else {
            r.error = "unknown argument '" + a + "'";
            return r;
        }
    }
    if (o.levelFrom && !o.autoplay) r.error = "--levels goes with --autoplay";
    else if (o.autoplay && !o.script.empty()) r.error = "--autoplay and --script do not go together";
    else if (o.frameStats && (o.headless || !o.script.empty())) r.error = "--frame-stats is for the window, not --headless or --script";
    else if (o.json && !o.reportEvents) r.error = "--json goes with --report-events";
    return r;
}

}  // namespace tp::app
