/*
 * Turns the program's argument words into a CommandLineResult and supplies the texts for --help
 * and --version, which are returned, not printed. parseCommandLine walks the words once, with a
 * value() and a flag() helper that settle how an option gets its value or refuses one. A mistake
 * is stored as text in the result's error and ends the walk at once, so the options beside an
 * error may be only partly filled. Rules about which options go together are checked after the
 * walk, when all of them are known.
 */
#include "app/CommandLine.h"

#include <cstdlib>

#include "sdk/ads/AdNetworkSettings.h"

namespace tp::app {

// The text is a string literal, so the pointer stays valid for the whole run and helpText() can
// put its own text after it.
const char* usage() {
    return "usage: trailpark [-q | -v] [--headless] [--autoplay [--levels A-B]] [--script FILE.scn]\n"
           "                 [--data-dir DIR] [--assets DIR] [--memory-mb N] [--offline] [--seed N]\n"
           "                 [--ads \"FORMAT KEY=VALUE...;...\"] [--lang LANGUAGE]\n"
           "                 [--report-events [--json] [PATH...]] [--frame-stats]\n"
           "       trailpark -h | --help | -V | --version";
}

std::string helpText() {
    return std::string(usage()) +
           "\n\n"
           "Drive offroad courses and park before the clock runs out. With no options\n"
           "the game opens a window; without a display it plays the headless autoplay.\n"
           "An option's value follows it as the next word or after '=' (--seed=7);\n"
           "'--' ends the options.\n\n"
           "  --headless            run without a window, on a manual clock\n"
           "  --autoplay            play the menus and every level with the autopilot\n"
           "  --levels A-B          with --autoplay: only levels A to B, without the menus\n"
           "  --script FILE.scn     run a scenario file and report its checks\n"
           "  --data-dir DIR        saved progress; the window's default is\n"
           "                        $XDG_DATA_HOME/trailpark (~/.local/share/trailpark),\n"
           "                        --headless and --script start from a fresh temporary one\n"
           "  --assets DIR          scenes and prefabs (default: ../share/trailpark beside\n"
           "                        the executable, or $TRAILPARK_ASSETS)\n"
           "  --memory-mb N         the device memory the game sees (default: the machine's)\n"
           "  --offline             start with the network unreachable\n"
           "  --seed N              seed of the simulated ad network (default 1)\n"
           "  --ads SETTINGS        simulated ad network, \"FORMAT KEY=VALUE...;...\"\n"
           "  --lang LANGUAGE       the language shown (en, de, fr, es, pt_BR, ru); default:\n"
           "                        the one chosen in the settings, else the system's\n"
           "  --report-events [PATH...]  players, funnel, retention, ad revenue and coins from the\n"
           "                        analytics events of data folders, events folders or files\n"
           "                        (default: the window's data directory)\n"
           "  --json                with --report-events: one JSON document\n"
           "  --frame-stats         in the window: frame times at exit; with --autoplay\n"
           "                        the autopilot plays in the window\n"
           "  -q, --quiet           write only errors to stderr\n"
           "  -v, --verbose         write debug lines to stderr too\n"
           "  -h, --help            this text\n"
           "  -V, --version         the game's version and licence\n\n"
           "Screenshots (F12) go to Trailpark/ in the pictures folder. See trailpark(6).";
}

std::string versionText() {
    return std::string("trailpark ") + TRAILPARK_VERSION +
           "\nCopyright (C) 2026-2027 The Trailpark developers\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.";
}

// Accepts s only when the whole of it is a decimal number from lo to hi, both included, and writes
// out only then. "7x" fails because strtoll stops at the x, "abc" because it never gets past the
// first letter. A number too long for long long comes back as the largest or smallest one, which
// the callers' ranges refuse.
static bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// args must not hold the program's name: the first word is already read as an option.
CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    auto& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        if (a == "--") {
            // Nothing is read beside the options, so a word after "--" is a mistake too.
            if (i + 1 < args.size()) return r.error = "unexpected argument '" + args[i + 1] + "'", r;
            // A "--" at the very end is allowed, and the checks on combinations below the loop
            // still run.
            break;
        }
        // Only words beginning with "--" are split, and at the first '=', so a value may hold
        // further ones: --ads=F K=V leaves "F K=V". From here on a is the bare option name, while
        // args[i] keeps the word as typed.
        std::optional<std::string> attached;  // --opt=value
        if (a.rfind("--", 0) == 0) {
            if (auto eq = a.find('='); eq != std::string::npos) {
                attached = a.substr(eq + 1);
                a.resize(eq);
            }
        }
        // Gives the option's value, from behind the '=' or else from the next word. None means
        // r.error is already set and the caller only has to return. The next word is taken even
        // when it starts with '-': --seed -1 passes "-1" on, and the range check refuses it.
        auto value = [&](const char* what) -> std::optional<std::string> {
            // An empty word is an unset variable in a test job: never a default.
            if (attached) {
                if (attached->empty()) r.error = a + " needs " + what;
                return attached->empty() ? std::nullopt : attached;
            }
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                r.error = a + " needs " + what;
                return std::nullopt;
            }
            // This moves the loop's own index, so the value is not read again as an option. An
            // option must therefore call value() once at most.
            return args[++i];
        };
        // For options without a value: --headless=yes is an error rather than a silent yes.
        auto flag = [&] {
            if (attached) r.error = a + " takes no value";
            return !attached;
        };
        if (a == "--headless") { if (!flag()) return r; o.headless = true; }
        else if (a == "--autoplay") { if (!flag()) return r; o.autoplay = true; }
        else if (a == "--offline") { if (!flag()) return r; o.offline = true; }
        else if (a == "--frame-stats") { if (!flag()) return r; o.frameStats = true; }
        else if (a == "--help" || a == "-h") { if (!flag()) return r; o.help = true; }
        else if (a == "--version" || a == "-V") { if (!flag()) return r; o.version = true; }
        else if (a == "--quiet" || a == "-q") { if (!flag()) return r; o.verbosity = CommandLine::Verbosity::Quiet; }
        else if (a == "--verbose" || a == "-v") { if (!flag()) return r; o.verbosity = CommandLine::Verbosity::Verbose; }
        else if (a == "--script") {
            auto v = value("a file");
            if (!v) return r;
            o.script = *v;
        } else if (a == "--data-dir") {
            auto v = value("a directory");
            if (!v) return r;
            o.dataDir = *v;
        } else if (a == "--assets") {
            auto v = value("a directory");
            if (!v) return r;
            o.assetsDir = *v;
        } else if (a == "--lang") {
            auto v = value("a language");
            if (!v) return r;
            o.language = *v;
        } else if (a == "--ads") {
            auto v = value("ad network settings");
            if (!v) return r;
            o.ads = *v;
            // The settings are applied to a throwaway object just to find mistakes now. Only the
            // text in o.ads is handed on.
            tp::ads::AdNetworkSettings check;
            // The comma stores the error first and then returns r; the same form is used further
            // down.
            if (auto err = check.applyAll(o.ads)) return r.error = "--ads: " + *err, r;
        } else if (a == "--memory-mb") {
            auto v = value("a number");
            long long n;
            if (!v) return r;
            // Zero is refused because memoryMB uses it for "not given". The upper bound, 16777216,
            // keeps the cast to int exact.
            if (!parseInt(*v, 1, 1 << 24, n)) return r.error = "--memory-mb needs a positive number", r;
            o.memoryMB = int(n);
        } else if (a == "--seed") {
            auto v = value("a number");
            long long n;
            if (!v) return r;
            // The upper bound is the largest uint32_t, so the cast below cannot change the number.
            if (!parseInt(*v, 0, 0xffffffffLL, n)) return r.error = "--seed needs a number", r;
            o.seed = uint32_t(n);
        } else if (a == "--levels") {
            auto v = value("A-B");
            if (!v) return r;
            // "3-7" gives levels 3 to 7 and a lone "5" gives 5 to 5. "-3" and "3-" leave one side
            // empty, which parseInt refuses, and "7-3" fails the comparison, which runs only once
            // both numbers are set.
            auto dash = v->find('-');
            long long from, to;
            if (dash == std::string::npos) {
                if (!parseInt(*v, 1, 16, from)) return r.error = "--levels needs A-B with levels 1 to 16", r;
                to = from;
            } else if (!parseInt(v->substr(0, dash), 1, 16, from) || !parseInt(v->substr(dash + 1), 1, 16, to) ||
                       from > to) {
                return r.error = "--levels needs A-B with levels 1 to 16", r;
            }
            // Levels start at 1, so a levelFrom of 0 can stand for "no --levels" in the check
            // after the loop.
            o.levelFrom = int(from);
            o.levelTo = int(to);
        } else if (a == "--report-events") {
            o.reportEvents = true;
            // Paths are optional here, so value() is not used. An attached path comes first, then
            // the following words up to one that is empty or starts with '-'.
            if (attached) {
                if (attached->empty()) return r.error = "--report-events= needs a path", r;
                o.reportPaths.push_back(*attached);
            }
            while (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') o.reportPaths.push_back(args[++i]);
        } else if (a == "--json") {
            if (!flag()) return r;
            o.json = true;
        } else if (o.reportEvents && a.rfind("--", 0) != 0) {
            // Reached only once --report-events has been seen: in "--report-events a --json b" the
            // loop above takes a and this line takes b, while a path before --report-events is an
            // unknown argument.
            o.reportPaths.push_back(a);  // --report-events --json PATH...
        } else {
            r.error = "unknown argument '" + args[i] + "'";
            return r;
        }
    }
    // Checked after the walk so that the order of the options does not matter: --levels 2-3
    // --autoplay is as good as the reverse. Only the first conflict is reported.
    if (o.levelFrom && !o.autoplay) r.error = "--levels goes with --autoplay";
    else if (o.autoplay && !o.script.empty()) r.error = "--autoplay and --script do not go together";
    else if (o.frameStats && (o.headless || !o.script.empty())) r.error = "--frame-stats is for the window, not --headless or --script";
    else if (o.json && !o.reportEvents) r.error = "--json goes with --report-events";
    return r;
}

}  // namespace tp::app
