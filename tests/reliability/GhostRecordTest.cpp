// A record and its ghost: the ghost lands first, and a ghost that cannot be
// written is held and written once it can, the record's time with it, so a
// record never stands with another run's ghost.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Game.h"
#include "app/RunScenarioText.h"
#include "extras/GhostTrack.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/TempDir.h"
#include "scenario/AdsCommands.h"
#include "scenario/DrivingCommands.h"
#include "scenario/ExtrasCommands.h"

namespace {

namespace fs = std::filesystem;
using trailpark::GhostTrack;

class GhostRecord : public testing::Test {
protected:
    void SetUp() override {
        tp::Log::setEcho(false);
        tp::Log::clear();
        tp::app::registerDrivingCommands();
        tp::app::registerAdsCommands();
        tp::app::registerExtrasCommands();
        restart();
    }
    // A new run of the game on the same data, which plays the same drive alike.
    void restart() {
        game.reset();
        tp::app::GameOptions o;
        o.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/assets";
        o.dataDir = dir.path();
        game.emplace(o);
    }
    void TearDown() override { tp::Log::setEcho(true); }

    int run(const std::string& text) {
        std::string out;
        int status = tp::app::runScenarioText(*game, "record.scn", text, out);
        EXPECT_EQ(status, 0) << out;
        return status;
    }
    int storedTime() { return game->runtime().services().prefs().getInt("BestTime_Level6", 0); }
    int ghostTime() {
        auto read = GhostTrack::load(GhostTrack::file(dir.path(), 6));
        return read.track ? read.track->milliseconds : 0;
    }

    tp::TempDir dir;
    std::optional<tp::app::Game> game;
    const std::string drive = "ads all fill=0\nload LevelTest\nframes 2\nwait WAIT\nmove-vehicle ParkingPoint\n"
                              "wait-until LevelManager/Canvas/Victory active 10\nexpect BestTimes.written true\n";
    std::string driveFor(const char* seconds) {
        std::string text = drive;
        text.replace(text.find("WAIT"), 4, seconds);
        return text;
    }
};

TEST_F(GhostRecord, AGhostNotWrittenIsHeldAndTheRecordLandsWithIt) {
    // A folder under the ghost's pending name: no write can land until it goes.
    const fs::path blocker = GhostTrack::file(dir.path(), 6).string() + ".new";
    fs::create_directories(blocker / "x");
    run(driveFor("2") + "expect-pref BestTime_Level6 absent\nexpect-log \"kept and written as soon as there is room\"\n");
    EXPECT_TRUE(game->runtime().services().hasUnsavedProgress());
    EXPECT_EQ(ghostTime(), 0);
    fs::remove_all(blocker);
    run("wait 3\n");
    EXPECT_FALSE(game->runtime().services().hasUnsavedProgress());
    EXPECT_GT(storedTime(), 0);
    EXPECT_EQ(ghostTime(), storedTime());
}

// A record left without its own ghost (a kill between the two writes of an
// older game) takes the ghost of the next play of the same time.
TEST_F(GhostRecord, ARecordWithAnotherRunsGhostTakesTheGhostOfAnEqualTime) {
    run(driveFor("2"));
    const int record = storedTime();
    ASSERT_GT(record, 0);
    fs::remove(GhostTrack::file(dir.path(), 6));
    restart();
    run(driveFor("2") + "expect BestTimes.beaten false\n");
    EXPECT_EQ(storedTime(), record);
    EXPECT_EQ(ghostTime(), record);
}

}  // namespace
