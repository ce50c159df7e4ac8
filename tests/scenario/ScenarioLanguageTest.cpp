/*
 * Runs short scenario texts against a game and checks the exit status together with a piece of the
 * output. The table of cases goes through one parameterized test, which builds a fresh game for
 * each text. A last test takes the script route instead, with files in a temporary data directory,
 * because it is about what is logged before the first line runs.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/RunScenarioText.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "scenario/ScenarioRunner.h"
#include "platform/Log.h"
#include "platform/TempDir.h"

using namespace tp::app;

namespace {

struct Case {
    const char* name;
    const char* text;
    // In this table 2 goes with a line that is wrong as written and 1 with a well-formed line that
    // fails when it runs. With no Splash live, "Splash.asyn.progress" gives 1, but the misspelt
    // "Splash.asyn.progres" still gives 2.
    int exit;
    const char* says;  // a piece of the runner's output
};

// Lines of the language that must be refused, or checks that must fail,
// with what the runner says about them.
const Case kCases[] = {
    {"CallWithoutTheArgument", "call LevelSelection.PlayLevel\n", 2, "PlayLevel takes int, got 0 arguments"},
    {"CallWithAWord", "call LevelSelection.PlayLevel \"seven\"\n", 2, "takes an integer, got 'seven'"},
    {"CallWithARealForAnInt", "call LevelSelection.PlayLevel 7.5\n", 2, "takes an integer, got '7.5'"},
    {"CallWithOneTooMany", "load Arena\ncall ParticleEffect.Play 1\n", 2, "takes no argument, got 1 argument"},
    {"CallWithAStringUnquoted", "call FirebaseHandler.Firebaselog game_start\n", 2, "takes a quoted string"},
    {"CallOfAMethodWithTwoArguments", "call DailyRewardsInterface.OnInitialize true\n", 2, "takes bool, string, got 1"},
    {"CallWithNothingLive", "call LevelSelection.PlayLevel 7\n", 1, "no live LevelSelection"},
    {"CallOfAQueryWithNothingLive", "load Arena\nonline false\ncall FirebaseHandler.InternetStatus\n", 1,
     "no live FirebaseHandler"},
    {"WaitUntilAnUnknownPath", "load Arena\nwait-until Canvas/Nowhere active 1\n", 2, "no object at path 'Canvas/Nowhere'"},
    {"WaitUntilAnUnknownField", "load Arena\nwait-until Text.nothing active 1\n", 2, "Text has no field 'nothing'"},
    {"WaitUntilAnUnknownType", "wait-until Nobody.field active 1\n", 2, "no object at path 'Nobody.field'"},
    {"WaitUntilAFieldThatIsNoObject", "load Arena\nwait-until Text.fontSize active 1\n", 2, "names no object"},
    {"WaitUntilNamesItsLimit", "load Arena\nwait-until Canvas/Score inactive\n", 1,
     "Canvas/Score did not become inactive within 30 s"},
    {"WaitUntilNamesAGivenLimit", "load Arena\nwait-until Canvas/Score inactive 0.5\n", 1, "within 0.5 s"},
    {"AColourIsHex", "load Arena\nexpect Text.color \"white\"\n", 2, "a colour is written \"#RRGGBB\""},
    {"AColourIsQuoted", "load Arena\nexpect Text.color 1\n", 2, "a colour is written"},
    {"AColourOutOfStep", "load Arena\nexpect Text.color \"#FFFFFFFD\"\n", 1, "Text.color is \"#FFFFFFFF\", expected #FFFFFFFD"},
    {"AVectorHasItsCount", "load Arena\nexpect Text.size \"200 60 0\"\n", 2, "a vector is written as 2 numbers"},
    {"AVectorOutOfStep", "load Arena\nexpect Text.size \"200 60.002\"\n", 1, "Text.size is \"200 60\""},
    {"APositionOfSomethingElse", "load Arena\nexpect Text.position \"1 2 3\"\n", 1, "Text.position is \"0 0 0\""},
    {"ARotationOfSomethingElse", "load Arena\nexpect Text.rotation \"0 90 0\"\n", 1, "Text.rotation is \"0 0 0\""},
    {"ABuiltInIsTheLastPart", "load Arena\nexpect Text.position.x 1\n", 2, "'position' has no fields"},
    {"ABuiltInTypo", "load Arena\nexpect Text.enabeld true\n", 2, "Text has no field 'enabeld'"},
    {"ABodyOnlyBuiltIn", "load Arena\nexpect Text.speed 0\n", 2, "Text has no field 'speed'"},
    {"AConstantIsNotSet", "set MainMenuManager.color \"#000000\"\n", 2, "it is a constant"},
    {"AHeldLoadsFields", "expect Splash.asyn.progress 0.9\n", 1, "no live Splash"},
    {"AHeldLoadsFieldTypo", "expect Splash.asyn.progres 0.9\n", 2, "SceneLoadOp has no field 'progres'"},
    {"AStaticFieldWithNothingLive", "expect DailyRewardsInterface.instance true\n", 1,
     "DailyRewardsInterface.instance is false, expected true"},
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ScenarioLanguage : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        registerAllTypes();
        // The log is static state shared by the tests of the process, so the echo is switched back
        // on in TearDown and old lines are cleared before each case.
        tp::Log::setEcho(false);
        tp::Log::clear();
    }
    void TearDown() override { tp::Log::setEcho(true); }

    // Returns the exit status and leaves the runner's text in output. The game is local to the
    // call, and the store is not persistent, so no case sees what another one saved.
    int run(const std::string& text, std::string& output) {
        GameOptions options;
        options.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/tests/fixtures/assets";
        options.persistentStore = false;
        Game game(options);
        return runScenarioText(game, "case.scn", text, output);
    }
};

TEST_P(ScenarioLanguage, SaysWhatIsWrong) {
    std::string output;
    // This check must come first, as it is the call to run that fills output for the next one.
    EXPECT_EQ(run(GetParam().text, output), GetParam().exit) << output;
    EXPECT_NE(output.find(GetParam().says), std::string::npos) << output;
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, ScenarioLanguage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A bug report is about what the game said while it started: a store that
// was not usable and was moved aside is logged before line 1 runs.
TEST(ScenarioStart, ExpectLogSeesTheLinesWrittenWhileTheGameStarted) {
    tp::Log::setEcho(false);
    tp::TempDir dir;
    // The unnamed streams on this line and the next are destroyed at the end of their statements,
    // so both files are flushed and closed before runScript opens them.
    std::ofstream(dir.path() / "prefs.sqlite") << "this is not a database";
    std::ofstream(dir.path() / "check.scn") << "expect-log \"is not usable\"\nexpect-log \"moved it to\"\n";
    CommandLine cl;
    cl.headless = true;
    cl.script = (dir.path() / "check.scn").string();
    // The same directory holds the broken prefs.sqlite, which is how the start comes to meet it.
    cl.dataDir = dir.path().string();
    cl.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/tests/fixtures/assets";
    testing::internal::CaptureStdout();
    int status = runScript(cl);
    std::string out = testing::internal::GetCapturedStdout();
    tp::Log::setEcho(true);
    // The script holds nothing but the two expect-log lines, so status 0 means that both messages
    // were already in the log when it began. The captured text serves only to explain a failure.
    EXPECT_EQ(status, 0) << out;
}

}  // namespace
