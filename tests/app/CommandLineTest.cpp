/*
 * Tests the text that comes in from outside: command-line arguments, scenario files and web links.
 * Arguments are parsed into a CommandLine, from which gameOptionsFrom builds the options for the
 * game, and a bad argument comes back as an error text and not as an exception. The scenario tests
 * check how lines are split and numbered, and the link test replaces the opener so that no browser
 * starts.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "scenario/Scenario.h"
#include "platform/SystemServices.h"

using namespace tp::app;

TEST(CommandLine, AcceptsTheRunnersOptions) {
    auto r = parseCommandLine({"--headless", "--script", "a.scn", "--data-dir", "/tmp/x", "--memory-mb", "1023",
                               "--offline", "--seed", "7", "--ads", "rewarded fill=0"});
    // The error is an optional text, dereferenced only when the check fails and it is known to be
    // set.
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.script, "a.scn");
    EXPECT_EQ(r.options.memoryMB, 1023);
    EXPECT_TRUE(r.options.offline);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.ads, "rewarded fill=0");
    auto a = parseCommandLine({"--headless", "--autoplay", "--levels", "3-16"});
    ASSERT_FALSE(a.error);
    EXPECT_EQ(a.options.levelFrom, 3);
    EXPECT_EQ(a.options.levelTo, 16);
}

// The headless and windowed runners build their game from the same options;
// one left out here would be ignored by both.
TEST(CommandLine, EveryGameOptionReachesTheGame) {
    auto r = parseCommandLine({"--data-dir", "/tmp/x", "--assets", "/tmp/a", "--memory-mb", "1023", "--offline",
                               "--seed", "7", "--ads", "rewarded fill=0"});
    ASSERT_FALSE(r.error) << *r.error;
    GameOptions o = gameOptionsFrom(r.options);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.assetsDir, "/tmp/a");
    EXPECT_EQ(o.memoryMB, 1023);
    EXPECT_TRUE(o.offline);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.adNetwork, "rewarded fill=0");
    // No argument above concerns the store, so it has to come out switched on; a test that wants
    // none turns it off itself.
    EXPECT_TRUE(o.persistentStore);
}

TEST(CommandLine, HelpExplainsEveryOption) {
    for (const char* flag : {"--help", "-h"}) EXPECT_TRUE(parseCommandLine({flag}).options.help) << flag;
    for (const char* flag : {"--version", "-V"}) EXPECT_TRUE(parseCommandLine({flag}).options.version) << flag;
    const std::string help = helpText();
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the help begins with the usage line.
    EXPECT_EQ(help.rfind(usage(), 0), 0u) << "the usage line comes first";
    // The space after each name keeps a longer option that begins with the same letters from
    // passing for it.
    for (const char* opt : {"  --headless ", "  --autoplay ", "  --levels ", "  --script ", "  --data-dir ", "  --assets ",
                            "  --memory-mb ", "  --offline ", "  --seed ", "  --ads ", "  --report-events ", "  --json ", "  --frame-stats ",
                            "  -q, --quiet ", "  -v, --verbose ", "  -h, --help ", "  -V, --version "})
        EXPECT_NE(help.find(opt), std::string::npos) << opt << " is not explained";
    EXPECT_NE(versionText().find("\nLicense GPLv3+: GNU GPL version 3 or later"), std::string::npos);
}

// Every way of writing a value means the same.
TEST(CommandLine, AValueFollowsAsTheNextWordOrAfterAnEqualsSign) {
    // The first form also ends in a bare "--", which must be accepted and change nothing.
    const std::vector<std::vector<std::string>> same = {
        {"--headless", "--seed", "7", "--data-dir", "/tmp/x", "--ads", "rewarded fill=0", "--"},
        {"--headless", "--seed=7", "--data-dir=/tmp/x", "--ads=rewarded fill=0"},
    };
    for (const auto& args : same) {
        auto r = parseCommandLine(args);
        ASSERT_FALSE(r.error) << *r.error;
        EXPECT_EQ(r.options.seed, 7u);
        EXPECT_EQ(r.options.dataDir, "/tmp/x");
        EXPECT_EQ(r.options.ads, "rewarded fill=0");
    }
    auto levels = parseCommandLine({"--autoplay", "--levels=3-16"});
    ASSERT_FALSE(levels.error);
    EXPECT_EQ(levels.options.levelTo, 16);
    using Paths = std::vector<std::string>;
    // The option takes a list: a path after the equals sign is its first entry and the plain words
    // that follow are added to it.
    EXPECT_EQ(parseCommandLine({"--report-events=/r", "/s"}).options.reportPaths, (Paths{"/r", "/s"}));
    EXPECT_EQ(parseCommandLine({"--report-events", "/r"}).options.reportPaths, Paths{"/r"});
    // A following option ends the list, so "-q" is not taken for a path, and an empty list is no
    // error without an equals sign.
    EXPECT_EQ(parseCommandLine({"--report-events", "-q"}).options.reportPaths, Paths{});
}

TEST(CommandLine, QuietAndVerboseSetTheLogLevelTheLastOneWins) {
    using V = CommandLine::Verbosity;
    EXPECT_EQ(parseCommandLine({}).options.verbosity, V::Normal);
    EXPECT_EQ(parseCommandLine({"-q"}).options.verbosity, V::Quiet);
    EXPECT_EQ(parseCommandLine({"--verbose"}).options.verbosity, V::Verbose);
    EXPECT_EQ(parseCommandLine({"-v", "--quiet"}).options.verbosity, V::Quiet);
}

TEST(CommandLine, RejectsBadArgumentsWithAReason) {
    // Some rows are refused for their value: levels 0-3 start too low and 9-2 run backwards.
    // Others are refused for their company: --levels without --autoplay, or --autoplay together
    // with --script.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},          {"--script"},           {"--memory-mb", "0"}, {"--memory-mb", "lots"},
        {"--seed", "-1"},     {"--autoplay", "--levels", "0-3"},          {"--autoplay", "--levels", "9-2"},
        {"--levels", "1-2"},  {"--autoplay", "--script", "x.scn"}, {"--ads", "rewarded fill=lots"},
        {"--ads", "nosuchformat fill=1"},
        // An unset variable in a test job: never the autoplay, the user's data or the default assets.
        {"--headless", "--script", ""}, {"--data-dir", ""}, {"--assets", ""},
        {"--headless", "--frame-stats"}, {"--frame-stats", "--script", "x.scn"},
        // Nothing is read after "--"; a flag takes no value; "--opt=" is as empty as "".
        {"--", "--headless"}, {"--headless=yes"}, {"--seed="}, {"--report-events="}, {"-x"},
    };
    for (auto& args : bad) {
        auto r = parseCommandLine(args);
        EXPECT_TRUE(r.error) << args[0];
    }
}

// A folder read as an empty scenario passed with 0 checks.
TEST(CommandLine, AScriptThatIsNoFileIsAUsageError) {
    for (const std::string& path : {std::string(TRAILPARK_SOURCE_DIR) + "/tests/scenarios", std::string("/nonexistent.scn")}) {
        // The CommandLine is filled in by hand, without the parser, so it is runScript itself that
        // must refuse the path.
        CommandLine cl;
        cl.headless = true;
        cl.script = path;
        EXPECT_EQ(runScript(cl), 2) << path;
    }
}

TEST(ScenarioParse, SplitsWordsAndUnescapesQuotedStrings) {
    auto r = parseScenario("t.scn", "# comment\n\n  expect-text A/B \"say \\\"hi\\\" \\\\ now\"\nframes 3\n");
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.scenario.lines.size(), 2u);
    EXPECT_EQ(r.scenario.lines[0].number, 3);
    EXPECT_EQ(r.scenario.lines[0].command, "expect-text");
    ASSERT_EQ(r.scenario.lines[0].args.size(), 2u);
    EXPECT_EQ(r.scenario.lines[0].args[1].text, "say \"hi\" \\ now");
    EXPECT_TRUE(r.scenario.lines[0].args[1].quoted);
    EXPECT_EQ(r.scenario.lines[1].args[0].text, "3");
}

TEST(ScenarioParse, BrokenQuotingNamesTheLine) {
    // One fault each: a quote never closed, text directly after a closing quote, a quote inside a
    // word, and a backslash followed by n, which is not an accepted escape.
    for (const char* text : {"a \"open\n", "a \"x\"y\n", "a b\"c\n", "a \"bad \\n escape\"\n"}) {
        auto r = parseScenario("t.scn", std::string("frames 1\n") + text);
        ASSERT_TRUE(r.error) << text;
        EXPECT_EQ(r.error->rfind("t.scn:2:", 0), 0u) << *r.error;
    }
}

TEST(ExternalLinks, OnlyPlainHttpAndHttpsLinksAreOpened) {
    struct Case {
        // Besides other schemes, a space or a newline in the link is refused, and so is a scheme
        // in capitals.
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/privacy", true}, {"http://example.org", true},   {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},        {"https://a b", false},         {"https://x\n--flag", false},
        {"", false},                           {"HTTPS://example.org", false},
    };
    tp::SystemServices sys;
    std::vector<std::string> opened;
    // Records the links in place of opening them.
    sys.linkOpener = [&](const std::string& u) { opened.push_back(u); };
    for (auto& c : cases) {
        EXPECT_EQ(tp::isWebLink(c.url), c.ok) << c.url;
        EXPECT_EQ(sys.openURL(c.url), c.ok) << c.url;
    }
    // Only the first two cases may reach the opener; a refused link must not get there even though
    // openURL was called for it.
    EXPECT_EQ(opened.size(), 2u);
}
