#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tp::app {

struct CommandLine {
    bool headless = false;
    bool autoplay = false;
    std::string script;
    std::string dataDir;
    std::string assetsDir;
    int memoryMB = 0;
    bool offline = false;
    uint32_t seed = 1;
    std::string ads;
    std::string language;  // --lang: "en", "de", "fr", "es", "pt_BR", "ru", "en@pseudo"
    int levelFrom = 0, levelTo = 0;  // --levels A-B
    bool reportEvents = false;
    std::vector<std::string> reportPaths;  // data folders, events folders or files
    bool json = false;                     // --report-events prints one JSON document
    bool help = false;
    bool version = false;
    bool frameStats = false;  // the window: frame times at exit (with --autoplay, the autopilot plays in it)
    // -q: errors only on stderr; -v: debug lines too; the last one given wins.
    enum class Verbosity { Quiet, Normal, Verbose } verbosity = Verbosity::Normal;
};

struct CommandLineResult {
    CommandLine options;
    std::optional<std::string> error;
};

CommandLineResult parseCommandLine(const std::vector<std::string>& args);
const char* usage();
// The usage line and what each option does, for --help.
std::string helpText();
// "trailpark 1.0.0", then the copyright and licence lines, for --version.
std::string versionText();

}  // namespace tp::app
