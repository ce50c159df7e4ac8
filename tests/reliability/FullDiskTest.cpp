// A full disk at a level's completion: the store cannot commit, the player is
// told so, play goes on with what was earned (Next goes to the next level,
// the coins stay), and it all reaches the disk once there is room.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "app/Game.h"
#include "level/Manager.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/TempDir.h"
#include "platform/World.h"
#include "platform/prefs/SqlitePreferences.h"
#include "progress/ProgressKeys.h"

namespace {

namespace fs = std::filesystem;
namespace keys = trailpark::keys;

tp::app::GameOptions optionsFor(const fs::path& dir) {
    tp::app::GameOptions o;
    o.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/assets";
    o.dataDir = dir;
    return o;
}

// Files in the data directory may not grow any more: the next commit fails.
bool fillTheDisk(const fs::path& dir, rlimit& before) {
    uintmax_t largest = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) largest = std::max(largest, e.file_size());
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit full{rlim_t(largest), before.rlim_max};
    return setrlimit(RLIMIT_FSIZE, &full) == 0;
}

// In a child process, since the file size limit is per process.
int completeTheFirstLevelOnAFullDisk(const fs::path& dir) {
    tp::Log::setEcho(false);
    tp::app::Game game(optionsFor(dir));
    auto& rt = game.runtime();
    rt.services().prefs().setInt(keys::Coins, 100);
    rt.services().prefs().setInt(keys::Selectlevel, 4);
    if (game.loadVia0("4")) return 100;
    rt.runFrames(60);
    auto* manager = trailpark::Manager::Instance.get();
    if (!manager) return 101;
    rlimit before{};
    if (!fillTheDisk(dir, before)) return 102;
    tp::Log::clear();
    manager->LevelComplete();
    rt.runFrames(10);
    int failures = 0;
    if (!rt.services().prefs().hasUnsavedWrites()) failures |= 1;
    if (!tp::Log::contains("Progress could not be saved")) failures |= 2;
    if (rt.services().prefs().getInt(keys::Coins) <= 100 || rt.services().prefs().getInt(keys::Selectlevel) != 5) failures |= 4;
    manager->Next();
    for (int i = 0; i < 60 * 20 && rt.world().activeScene().name == "Level01"; ++i) rt.frame();
    if (rt.world().activeScene().name != "Level02") failures |= 8;
    if (setrlimit(RLIMIT_FSIZE, &before) != 0) return 103;
    rt.runFrames(60 * 3);
    if (rt.services().prefs().hasUnsavedWrites()) failures |= 16;
    return failures;
}

TEST(FullDisk, ProgressIsKeptToldAboutAndSavedWhenThereIsRoom) {
    tp::TempDir dir("tp-fulldisk");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(completeTheFirstLevelOnAFullDisk(dir.path()));
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "child crashed, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: nothing kept unsaved, 2: no notice, 4: the reward or the next level lost, "
                                         "8: Next did not go to level 2, 16: not saved once there was room";
    tp::Log::setEcho(false);
    auto store = tp::SqlitePreferences::open(dir.path() / "prefs.sqlite");
    ASSERT_NE(store, nullptr);
    EXPECT_GT(store->getInt(keys::Coins), 100);
    EXPECT_GE(store->getInt(keys::Selectlevel), 5);
    EXPECT_GE(store->getInt(keys::UnlockLevel), 1);
    tp::Log::setEcho(true);
}

}  // namespace
