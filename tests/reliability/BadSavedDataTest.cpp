// Bad saved data: whatever an edited, damaged or foreign store holds, the game
// starts, says in the log what it repaired, and the first level can be played
// to the parking point; afterwards the progress keys hold usable values.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunScenarioText.h"
#include "platform/Services.h"
#include "scenario/AdsCommands.h"
#include "scenario/DrivingCommands.h"
#include "app/Game.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioRunner.h"
#include "platform/TempDir.h"
#include "dailyrewards/DateTime.h"
#include "dailyrewards/RoundTripText.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;
using StoredValue = tp::PreferencesStore::Value;

// A temporary folder given to the game as its data directory; store() is the file where the game
// keeps its preferences there, so a test can damage it before the game opens it.
struct DataDir : tp::TempDir {
    DataDir() : TempDir("tp-baddata") {}
    fs::path store() const { return path() / "prefs.sqlite"; }
};

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The claim time of a day ago, so the calendar counts on from "LastReward".
std::string aDayAgo() {
    // The extra hour keeps the claim clearly more than a day old. The time is taken when the table
    // of cases is built, not when a case runs, and 23 hours remain before a second day would have
    // passed.
    auto t = tp::DateTime::fromClock(std::chrono::system_clock::now() - std::chrono::hours(25));
    return tp::formatRoundTripLocal(t);
}

// Two games made with the same directory share one store, which is how a test prepares data in one
// game and plays it in the next.
tp::app::GameOptions optionsFor(const DataDir& dir) {
    tp::app::GameOptions o;
    o.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/assets";
    o.dataDir = dir.path();
    return o;
}

class BadSavedData : public ::testing::Test {
protected:
    // The log is shared by the whole process, so it is emptied here; otherwise lines from an
    // earlier test could satisfy or fail this one's checks. The commands are registered before any
    // scenario text that uses them is run.
    void SetUp() override {
        tp::Log::setEcho(false);
        tp::Log::clear();
        tp::app::registerDrivingCommands();
        tp::app::registerAdsCommands();
    }
    // Echo is a global setting, so it is turned back on for the tests that follow.
    void TearDown() override { tp::Log::setEcho(true); }

    // Plays the returning player's road into the first level; the consent
    // panel is accepted when the store no longer says it was.
    int playFirstLevel(tp::app::Game& game, bool consent, std::string& output) {
        std::string file = std::string(TRAILPARK_SOURCE_DIR) + "/tests/reliability/scenarios/play_first_level.scn";
        std::string text = readFile(file);
        if (consent) {
            // The added lines go right after the start line: the searched text is 7 characters
            // long, so at + 7 is the beginning of the next line. The scenario must hold a line
            // that is exactly "start", with another line before it. Only the text in memory
            // changes.
            auto at = text.find("\nstart\n");
            text.insert(at + 7, "frames 300\nclick Canvas/PrivacyPolicy/Window/Accept\n");
        }
        return tp::app::runScenarioText(game, file, text, output);
    }

    // Errors the game may log while playing with a clean store too.
    static std::vector<std::string> unexpectedErrors() {
        // The one tolerated message is compared as a whole, so the same error in other words
        // counts as unexpected.
        std::vector<std::string> out;
        for (auto& l : tp::Log::lines())
            if (l.level == tp::LogLevel::Error && l.text != "Error! The player is trying to claim the same reward twice.")
                out.push_back(l.text);
        return out;
    }

    static void expectUsableProgress(tp::PreferencesStore& prefs) {
        // The assertions return from this lambda only, so a key that is absent or of the wrong
        // type does not stop the checks of the keys after it.
        auto inRange = [&](const char* key, int lo, int hi) {
            auto v = prefs.read(key);
            ASSERT_TRUE(v) << key << " is absent";
            ASSERT_TRUE(std::holds_alternative<int32_t>(*v)) << key << " is not an int";
            EXPECT_GE(std::get<int32_t>(*v), lo) << key;
            EXPECT_LE(std::get<int32_t>(*v), hi) << key;
        };
        inRange("Coins", 0, INT_MAX);
        // Sixteen values, as many as Selectlevel has from 4 to 19.
        inRange("Unlock_Level", 0, 15);
        inRange("Car", 0, 9);
        inRange("Selectlevel", 4, 19);
        inRange("LastReward", 0, 7);
        // The store's counters are rewritten only when their offer is watched;
        // until then a counter kept as text reads as 0, as the store reads it.
        for (const char* key : {"WatchCount", "WatchCount2", "WatchCount3"}) EXPECT_GE(prefs.getInt(key), 0) << key;
        // Must hold the text "true" again even where the case had replaced it with a number or
        // junk.
        EXPECT_EQ(prefs.getString("GameStarter"), "true");
    }
};

// ---- values in the store ----------------------------------------------------------

struct BadValue {
    // Also becomes the test's name, so it must be unique in the table and made of letters, digits
    // and underscores only.
    const char* name;
    // Written in this order, after GameStarter has been set to "true", so a case can overwrite
    // that key too.
    std::vector<std::pair<std::string, StoredValue>> values;
    const char* repairLog;  // a log line must contain this; null: read as the default, silently
};

// Used by the test framework when it prints a case, so a failure shows the case's name and not its
// raw contents.
std::ostream& operator<<(std::ostream& os, const BadValue& c) { return os << c.name; }

// The shared setup and helpers come from the first base, and GetParam() from the second.
class BadValues : public BadSavedData, public ::testing::WithParamInterface<BadValue> {};

// 1,048,576 digits: a text of a megabyte that is also far too large as a number.
const std::string kHuge(1 << 20, '9');

TEST_P(BadValues, TheGameRepairsAndPlays) {
    const BadValue& c = GetParam();
    DataDir dir;
    // Stays true while the store still holds the accepted GameStarter. A case that writes that key
    // itself makes it false, and the call below negates it, so the scenario then accepts the
    // consent panel.
    bool consentAgain = true;
    {
        // This game only writes the values. It is destroyed at the end of the block, which closes
        // the store before the second game opens it.
        tp::app::Game editor(optionsFor(dir));
        auto& prefs = editor.runtime().services().prefs();
        prefs.setString("GameStarter", "true");
        for (auto& [key, value] : c.values) {
            if (key == "GameStarter") consentAgain = false;
            // The value is stored under the type it has in the table, so a number key can be made
            // to hold text and the other way round.
            if (auto* i = std::get_if<int32_t>(&value)) prefs.setInt(key, *i);
            else prefs.setString(key, std::get<std::string>(value));
        }
    }
    // A fresh start on the edited store, as the player would make it.
    tp::app::Game game(optionsFor(dir));
    std::string output;
    int status = playFirstLevel(game, !consentAgain, output);
    EXPECT_EQ(status, 0) << output;
    // A null repairLog asks for no particular line; it does not check that the log is silent.
    if (c.repairLog) {
        EXPECT_TRUE(tp::Log::contains(c.repairLog)) << "no log line names the repair: " << c.repairLog;
    }
    // A repair has to be logged below the error level, since a repair line logged as an error
    // would be listed here.
    EXPECT_EQ(unexpectedErrors(), std::vector<std::string>());
    expectUsableProgress(game.runtime().services().prefs());
}

// This and the next helper fix the type under which a table value is stored: i(5) is a number,
// s("5") a text.
StoredValue i(int32_t v) { return StoredValue(v); }
StoredValue s(std::string v) { return StoredValue(std::move(v)); }

// Numbers are tried just outside their range and at the limits of int: Unlock_Level may be 0 to
// 15, so 16 and -1 are the nearest bad values. Coins at INT_MAX is itself in range, but the total
// after the level must not have turned negative. The LastReward numbers come with a claim time, so
// that the calendar has a day to count on from. For the huge claim time only the first digits are
// looked for, so the log may shorten the value.
INSTANTIATE_TEST_SUITE_P(
    Keys, BadValues,
    ::testing::Values(
        BadValue{"CoinsNegative", {{"Coins", i(-1)}}, "Coins holds -1, below 0"},
        BadValue{"CoinsLowest", {{"Coins", i(INT_MIN)}}, "Coins holds -2147483648, below 0"},
        BadValue{"CoinsHighest", {{"Coins", i(INT_MAX)}}, nullptr},
        BadValue{"CoinsText", {{"Coins", s("lots")}}, nullptr},
        BadValue{"CoinsHuge", {{"Coins", s(kHuge)}}, nullptr},
        BadValue{"SelectlevelFrontEnd", {{"Selectlevel", i(2)}}, nullptr},
        BadValue{"SelectlevelPastLast", {{"Selectlevel", i(99)}}, nullptr},
        BadValue{"SelectlevelLowest", {{"Selectlevel", i(INT_MIN)}}, nullptr},
        BadValue{"SelectlevelText", {{"Selectlevel", s("x")}}, nullptr},
        BadValue{"UnlockLevelNegative", {{"Unlock_Level", i(-1)}}, "Unlock_Level holds -1"},
        BadValue{"UnlockLevelLowest", {{"Unlock_Level", i(INT_MIN)}}, "Unlock_Level holds -2147483648"},
        BadValue{"UnlockLevelPastLast", {{"Unlock_Level", i(16)}}, "Unlock_Level holds 16"},
        BadValue{"UnlockLevelHighest", {{"Unlock_Level", i(INT_MAX)}}, "Unlock_Level holds 2147483647"},
        BadValue{"UnlockLevelText", {{"Unlock_Level", s("x")}}, nullptr},
        BadValue{"CarNegative", {{"Car", i(-1)}}, nullptr},
        BadValue{"CarPastLast", {{"Car", i(10)}}, nullptr},
        BadValue{"CarHighest", {{"Car", i(INT_MAX)}}, nullptr},
        BadValue{"CarText", {{"Car", s("x")}}, nullptr},
        BadValue{"VehicleKeysOutOfRange", {{"1", i(2)}, {"2", i(-1)}, {"10", i(INT_MAX)}, {"5", s("yes")}}, nullptr},
        BadValue{"WatchCountNegative", {{"WatchCount", i(-5)}}, "WatchCount holds -5, below 0"},
        BadValue{"WatchCountHighest", {{"WatchCount", i(INT_MAX)}, {"WatchCount3", i(INT_MAX)}}, nullptr},
        BadValue{"WatchCountText", {{"WatchCount2", s("x")}}, nullptr},
        BadValue{"GameStarterInt", {{"GameStarter", i(1)}}, nullptr},
        BadValue{"GameStarterHuge", {{"GameStarter", s(kHuge)}}, nullptr},
        BadValue{"LastRewardPastLastDay", {{"LastRewardTime", s(aDayAgo())}, {"LastReward", i(8)}}, "\"LastReward\" holds 8"},
        BadValue{"LastRewardHighest", {{"LastRewardTime", s(aDayAgo())}, {"LastReward", i(INT_MAX)}},
                 "\"LastReward\" holds 2147483647"},
        BadValue{"LastRewardNegative", {{"LastRewardTime", s(aDayAgo())}, {"LastReward", i(-3)}}, "\"LastReward\" holds -3"},
        BadValue{"LastRewardText", {{"LastReward", s("x")}}, nullptr},
        BadValue{"LastRewardTimeText", {{"LastRewardTime", s("yesterday")}}, "\"LastRewardTime\" holds \"yesterday\""},
        BadValue{"LastRewardTimeHuge", {{"LastRewardTime", s(kHuge)}}, "\"LastRewardTime\" holds \"999"},
        BadValue{"LastRewardTimeInt", {{"LastRewardTime", i(5)}}, nullptr},
        BadValue{"LastRewardTimeLastInstant", {{"LastRewardTime", s("9999-12-31T23:59:59.9999999Z")}}, nullptr},
        BadValue{"LastRewardTimeFirstInstant", {{"LastRewardTime", s("0001-01-01T00:00:00.0000000Z")}}, nullptr},
        BadValue{"DebugTimeHighest", {{"DebugTime", i(INT_MAX)}}, "\"DebugTime\" holds 2147483647 hours"},
        BadValue{"DebugTimeLowest", {{"DebugTime", i(INT_MIN)}}, "\"DebugTime\" holds -2147483648 hours"},
        BadValue{"DebugTimeText", {{"DebugTime", s("x")}}, nullptr},
        BadValue{"RewardKeyHighest", {{"MY_REWARD_KEY", i(INT_MAX)}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the store file itself --------------------------------------------------------

struct BadFile {
    const char* name;
    // Runs before the game under test opens the folder and must leave the damaged file at store().
    // As a plain function pointer it takes only lambdas without captures.
    void (*damage)(const DataDir&);
};

std::ostream& operator<<(std::ostream& os, const BadFile& c) { return os << c.name; }

class BadStoreFiles : public BadSavedData, public ::testing::WithParamInterface<BadFile> {};

// A store with some progress, closed cleanly (its journal checkpointed).
void storeWithProgress(const DataDir& dir) {
    // The game lives until the function returns, so the caller finds a closed store and can damage
    // the file directly.
    tp::app::Game game(optionsFor(dir));
    auto& prefs = game.runtime().services().prefs();
    prefs.setString("GameStarter", "true");
    prefs.setInt("Coins", 4500);
    prefs.setInt("Unlock_Level", 6);
    // 200 texts of 200 characters add about 40,000 bytes, so the file spans many pages and the
    // cuts and overwrites below hit pages in use.
    for (int k = 0; k < 200; ++k) prefs.setString("filler" + std::to_string(k), std::string(200, 'f'));
}

void truncate(const fs::path& file, double keep) {
    // The fraction of a byte is dropped: half of 10,001 bytes keeps 5,000.
    auto size = fs::file_size(file);
    fs::resize_file(file, uintmax_t(double(size) * keep));
}

TEST_P(BadStoreFiles, AreMovedAsideAndAFreshStoreIsPlayed) {
    DataDir dir;
    GetParam().damage(dir);
    tp::app::Game game(optionsFor(dir));
    // Stops the test here, since without the move the checks below would not be looking at a fresh
    // store.
    ASSERT_TRUE(tp::Log::contains("moved it to")) << "the log does not say where the unusable store went";
    bool keptAside = false;
    // Searching backwards from position 0 can match only at the start, so this asks whether a name
    // begins with the prefix; what follows it may vary. One such file is enough.
    for (auto& e : fs::directory_iterator(dir.path()))
        keptAside |= e.path().filename().string().rfind("prefs.sqlite.corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside) << "the unusable store is not kept beside the fresh one";
    std::string output;
    // The fresh store knows nothing of an earlier consent, so the panel has to be accepted.
    EXPECT_EQ(playFirstLevel(game, true, output), 0) << output;
    EXPECT_EQ(unexpectedErrors(), std::vector<std::string>());
    expectUsableProgress(game.runtime().services().prefs());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadStoreFiles,
    ::testing::Values(
        BadFile{"NotADatabase",
                [](const DataDir& d) { std::ofstream(d.store()) << "Coins=5000\nUnlock_Level=15\n"; }},
        BadFile{"TruncatedToHalf",
                [](const DataDir& d) {
                    storeWithProgress(d);
                    truncate(d.store(), 0.5);
                }},
        BadFile{"TruncatedInsideTheHeader",
                [](const DataDir& d) {
                    storeWithProgress(d);
                    // An SQLite header takes 100 bytes, so 60 leave its opening signature in place
                    // but cut off the fields after it.
                    fs::resize_file(d.store(), 60);
                }},
        BadFile{"AnotherProgramsDatabase",
                [](const DataDir& d) {
                    // A sound SQLite file with a table of the expected name but other columns and
                    // no application id, so neither the file format nor the table name is enough
                    // to accept a store.
                    sqlite3* db = nullptr;
                    ASSERT_EQ(sqlite3_open(d.store().c_str(), &db), SQLITE_OK);
                    sqlite3_exec(db, "CREATE TABLE prefs (k TEXT, v TEXT); INSERT INTO prefs VALUES ('Coins', '9');",
                                 nullptr, nullptr, nullptr);
                    // Closed before the game starts, so that no second connection is open on the
                    // file.
                    sqlite3_close(db);
                }},
        // Our application id on another layout: every start failed to prepare its statements and saved nothing.
        BadFile{"OurIdWithPrefsAView",
                [](const DataDir& d) {
                    sqlite3* db = nullptr;
                    ASSERT_EQ(sqlite3_open(d.store().c_str(), &db), SQLITE_OK);
                    // The view offers columns that can be read, but SQLite does not allow writes
                    // to a plain view, so the right id and readable columns do not make a usable
                    // store.
                    sqlite3_exec(db,
                                 "CREATE TABLE t (key TEXT, type INTEGER, int_value INTEGER, text_value TEXT);"
                                 "CREATE VIEW prefs AS SELECT * FROM t; PRAGMA application_id = 1414558310;",
                                 nullptr, nullptr, nullptr);
                    sqlite3_close(db);
                }},
        BadFile{"OverwrittenPages",
                [](const DataDir& d) {
                    storeWithProgress(d);
                    // Opened for reading as well as writing, because opening for output alone
                    // would empty the file first.
                    std::fstream f(d.store(), std::ios::in | std::ios::out | std::ios::binary);
                    // The junk covers bytes 4,196 to 12,195. With pages of 4,096 bytes that spoils
                    // the second and third and leaves the first, with the file header, whole, so
                    // the file still looks like a database when it is opened.
                    f.seekp(4096 + 100);
                    std::string junk(8000, '\xA5');
                    f.write(junk.data(), std::streamsize(junk.size()));
                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A store that is a zero-length file (a crash while it was being created) is
// simply a new store: nothing to move aside, nothing to report.
TEST_F(BadSavedData, AnEmptyStoreFileIsAFreshStore) {
    DataDir dir;
    std::ofstream(dir.store()).close();
    tp::app::Game game(optionsFor(dir));
    // Checked before playing, so it concerns only what opening the empty file logged.
    EXPECT_FALSE(tp::Log::contains("not usable"));
    std::string output;
    // An empty store holds no GameStarter, so the consent panel is accepted on the way.
    EXPECT_EQ(playFirstLevel(game, true, output), 0) << output;
    expectUsableProgress(game.runtime().services().prefs());
}

}  // namespace
