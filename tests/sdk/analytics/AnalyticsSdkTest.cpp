#include "sdk/analytics/AnalyticsSdk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "sdk/analytics/StuckDisk.h"
#include "sdk/analytics/TempDir.h"

using namespace tp::analytics;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<json> events(const std::filesystem::path& file) {
    std::vector<json> out;
    for (auto& line : lines(readWhole(file))) out.push_back(json::parse(line));
    return out;
}

std::vector<std::string> names(const std::filesystem::path& file) {
    std::vector<std::string> out;
    for (auto& e : events(file)) out.push_back(e.at("name").get<std::string>());
    return out;
}

class AnalyticsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Log::clear();
        tp::Log::setEcho(false);
    }
    void TearDown() override { tp::Log::setEcho(true); }
    TempDir dir;
};

TEST_F(AnalyticsSdkTest, OnlyEventsWhileCollectionIsOnAreWritten) {
    AnalyticsSdk sdk(dir.path());
    sdk.logEvent("open_first");
    // Held until collection is switched: the game logs its start before the
    // dependency check can have come back.
    EXPECT_FALSE(std::filesystem::exists(sdk.eventsPath()));
    EXPECT_FALSE(sdk.handed()[0].written);
    sdk.setCollectionEnabled(true);
    sdk.logEvent("mode_btn_1");
    sdk.setCollectionEnabled(false);
    sdk.logEvent("md_1_start_level_1");
    sdk.setCollectionEnabled(true);

    ASSERT_TRUE(sdk.waitIdle());
    EXPECT_EQ(names(sdk.eventsPath()), (std::vector<std::string>{"open_first", "mode_btn_1"}));
    auto handed = sdk.handed();
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0].name, "open_first");
    EXPECT_TRUE(handed[0].written);
    EXPECT_TRUE(handed[1].written);
    EXPECT_FALSE(handed[2].written);
    EXPECT_TRUE(sdk.wasHanded("md_1_start_level_1"));
    sdk.clearHanded();
    EXPECT_FALSE(sdk.wasHanded("md_1_start_level_1"));
}

TEST_F(AnalyticsSdkTest, HeldEventsKeepTheirTimeAndGoWhenCollectionIsSwitchedOffFirst) {
    {
        AnalyticsSdk sdk(dir.path());
        sdk.logEvent("open_first");
        std::this_thread::sleep_for(30ms);
        sdk.setCollectionEnabled(true);
        sdk.logEvent("mode_btn_1");
        ASSERT_TRUE(sdk.waitIdle());
        auto all = events(sdk.eventsPath());
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0]["seq"], 1);
        EXPECT_EQ(all[1]["seq"], 2);
        // Stamped when handed over, not when written.
        EXPECT_GE(all[1]["t"].get<double>() - all[0]["t"].get<double>(), 0.029);
    }
    std::filesystem::remove(dir.path() / AnalyticsSdk::kEventsFile);
    AnalyticsSdk sdk(dir.path());
    sdk.logEvent("game_start");
    sdk.setCollectionEnabled(false);
    sdk.setCollectionEnabled(true);
    sdk.logEvent("mode_btn_1");
    ASSERT_TRUE(sdk.waitIdle());
    EXPECT_EQ(names(sdk.eventsPath()), std::vector<std::string>{"mode_btn_1"});
    EXPECT_FALSE(sdk.handed()[0].written);
    EXPECT_FALSE(sdk.handed()[0].held);
}

TEST_F(AnalyticsSdkTest, ContinuationEnablingCollectionLetsLaterEventsThrough) {
    // The game's start-up: enable collection from the continuation, log from main.
    AnalyticsSdk sdk(dir.path());
    std::promise<void> enabled;
    sdk.checkDependencies().then([&](const DependencyTask& task) {
        if (task.result() == CheckResult::Ready) sdk.setCollectionEnabled(true);
        enabled.set_value();
    });
    ASSERT_EQ(enabled.get_future().wait_for(5s), std::future_status::ready);
    sdk.logEvent("game_start");
    ASSERT_TRUE(sdk.waitIdle());
    EXPECT_EQ(names(sdk.eventsPath()), std::vector<std::string>{"game_start"});
}

TEST_F(AnalyticsSdkTest, LinesAreAppendedAcrossRunsAndEachIsOneJsonObject) {
    const std::string awkward = "panel \"shop\"\nclosed \xff";
    for (int run = 0; run < 2; ++run) {
        AnalyticsSdk sdk(dir.path());
        sdk.setCollectionEnabled(true);
        sdk.logEvent("game_start");
        sdk.logEvent(awkward);
    }
    auto all = events(dir.path() / AnalyticsSdk::kEventsFile);
    ASSERT_EQ(all.size(), 4u);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].at("seq").get<int>(), int(i % 2) + 1);  // counted per run
        EXPECT_GE(all[i].at("t").get<double>(), 0.0);
        EXPECT_EQ(all[i].size(), 3u);
    }
    EXPECT_EQ(all[0]["name"], "game_start");
    // Quotes and newline escaped, the invalid byte replaced: still one line.
    EXPECT_EQ(all[1]["name"], "panel \"shop\"\nclosed \xEF\xBF\xBD");
}

TEST_F(AnalyticsSdkTest, FragmentLeftByACrashDoesNotSwallowTheNextLine) {
    auto file = dir.path() / AnalyticsSdk::kEventsFile;
    std::ofstream(file, std::ios::binary) << "{\"seq\":1,\"t\":0.5,\"name\":\"game_start\"}\n{\"seq\":2,\"t\":0.9,\"na";
    {
        AnalyticsSdk sdk(dir.path());
        sdk.setCollectionEnabled(true);
        sdk.logEvent("open_first");
    }
    auto all = lines(readWhole(file));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1], "{\"seq\":2,\"t\":0.9,\"na");
    EXPECT_EQ(json::parse(all[2])["name"], "open_first");
}

TEST_F(AnalyticsSdkTest, InjectedLogEventFailureThrowsAndWritesNothing) {
    AnalyticsSdkSettings settings;
    settings.logEventThrows = true;
    AnalyticsSdk sdk(dir.path(), settings);
    sdk.setCollectionEnabled(true);
    try {
        sdk.logEvent("game_start");
        FAIL() << "LogEvent did not throw";
    } catch (const AnalyticsError& e) {
        EXPECT_STREQ(e.what(), AnalyticsSdk::kLogEventFailureText);
    }
    ASSERT_EQ(sdk.handed().size(), 1u);
    EXPECT_FALSE(sdk.handed()[0].written);

    settings.logEventThrows = false;
    sdk.setSettings(settings);
    sdk.logEvent("mode_btn_1");
    ASSERT_TRUE(sdk.waitIdle());
    EXPECT_EQ(names(sdk.eventsPath()), std::vector<std::string>{"mode_btn_1"});
}

TEST_F(AnalyticsSdkTest, EventsThatCannotReachAFileAreRecordedAsNotWritten) {
    struct Case {
        const char* what;
        std::filesystem::path dataDir;
        bool warns;
    };
    auto blocker = dir.path() / "not-a-dir";
    std::ofstream(blocker) << "x";
    for (const Case& c : {Case{"no data dir", {}, false}, Case{"data dir is a file", blocker, true}}) {
        SCOPED_TRACE(c.what);
        tp::Log::clear();
        AnalyticsSdk sdk(c.dataDir);
        sdk.setCollectionEnabled(true);
        sdk.logEvent("game_start");
        sdk.logEvent("mode_btn_1");
        ASSERT_TRUE(sdk.waitIdle());
        auto handed = sdk.handed();
        ASSERT_EQ(handed.size(), 2u);
        EXPECT_FALSE(handed[0].written);
        EXPECT_FALSE(handed[1].written);
        int warnings = 0;
        for (auto& l : tp::Log::lines()) warnings += l.level == tp::LogLevel::Warning;
        EXPECT_EQ(warnings, c.warns ? 1 : 0);
    }
}

// A FIFO blocked the open (and the main thread behind the SDK's lock); a
// link sent the events to wherever it pointed.
TEST_F(AnalyticsSdkTest, ASinkThatIsNotARegularFileIsRefusedWithOneWarning) {
    namespace fs = std::filesystem;
    const fs::path sink = dir.path() / AnalyticsSdk::kEventsFile;
    const fs::path elsewhere = dir.path() / "elsewhere.txt";
    const struct {
        const char* what;
        void (*make)(const fs::path& sink, const fs::path& elsewhere);
    } cases[] = {
        {"a FIFO", [](const fs::path& p, const fs::path&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a file", [](const fs::path& p, const fs::path& e) { fs::create_symlink(e, p); }},
        {"a dangling link", [](const fs::path& p, const fs::path&) { fs::create_symlink("/nonexistent/x", p); }},
        {"a folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(sink);
        std::ofstream(elsewhere) << "not yours\n";
        c.make(sink, elsewhere);
        tp::Log::clear();
        AnalyticsSdk sdk(dir.path());
        sdk.setCollectionEnabled(true);
        auto logged = std::async(std::launch::async, [&] {
            sdk.logEvent("game_start");
            sdk.logEvent("mode_btn_1");
        });
        if (logged.wait_for(5s) != std::future_status::ready) {
            ADD_FAILURE() << "logEvent blocks on the sink";
            int reader = open(sink.c_str(), O_RDONLY | O_NONBLOCK);  // let the blocked open go on
            logged.wait();
            close(reader);
        }
        ASSERT_TRUE(sdk.waitIdle());
        for (auto& e : sdk.handed()) EXPECT_FALSE(e.written) << e.name;
        int warnings = 0;
        for (auto& l : tp::Log::lines()) warnings += l.level == tp::LogLevel::Warning;
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(tp::Log::contains("not writing events to " + sink.string()));
        EXPECT_EQ(readWhole(elsewhere), "not yours\n");
    }
}

TEST_F(AnalyticsSdkTest, ConcurrentLogEventWritesWholeLinesInSeqOrder) {
    AnalyticsSdk sdk(dir.path());
    sdk.setCollectionEnabled(true);
    constexpr int kPerThread = 2000;
    auto spam = [&](char tag) {
        std::string name(200, tag);
        for (int i = 0; i < kPerThread; ++i) sdk.logEvent(name);
    };
    std::thread a(spam, 'a'), b(spam, 'b');
    a.join();
    b.join();

    ASSERT_TRUE(sdk.waitIdle());
    auto all = events(sdk.eventsPath());
    ASSERT_EQ(all.size(), 2u * kPerThread);
    std::map<char, int> perTag;
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(all[i]["seq"].get<size_t>(), i + 1);
        auto name = all[i]["name"].get<std::string>();
        ASSERT_EQ(name, std::string(200, name[0]));
        ++perTag[name[0]];
    }
    EXPECT_EQ(perTag['a'], kPerThread);
    EXPECT_EQ(perTag['b'], kPerThread);
}

// The game logs on its main thread: a disk that takes nothing must not hold it
// up, and what it was handed meanwhile still lands, in order.
TEST_F(AnalyticsSdkTest, LogEventReturnsWhileTheEventsFileIsStuckAndItsLinesLandInOrderAfter) {
    AnalyticsSdk sdk(dir.path());
    StuckDisk disk;
    sdk.setBeforeAppend(disk.hook());
    sdk.setCollectionEnabled(true);
    const std::vector<std::string> sent{"game_start", "mode_btn_1", "md_1_start_level_1"};
    auto logged = std::async(std::launch::async, [&] {
        for (auto& name : sent) sdk.logEvent(name);
    });
    if (logged.wait_for(5s) != std::future_status::ready) {
        ADD_FAILURE() << "logEvent waits on the events file";
        disk.unstick();
    }
    logged.wait();
    ASSERT_TRUE(disk.waitForAppend(1));
    EXPECT_FALSE(sdk.waitIdle(20ms));
    for (auto& e : sdk.handed()) EXPECT_FALSE(e.written) << e.name;
    EXPECT_EQ(readWhole(sdk.eventsPath()), "");

    disk.unstick();
    ASSERT_TRUE(sdk.waitIdle());
    auto all = events(sdk.eventsPath());
    ASSERT_EQ(all.size(), sent.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]["seq"], i + 1);
        EXPECT_EQ(all[i]["name"], sent[i]);
    }
    for (auto& e : sdk.handed()) EXPECT_TRUE(e.written) << e.name;
}

// Headless runs: appends land at the frame's SDK step like the worker's jobs,
// so every run sees the same; a stuck disk holds up one step, by a second.
TEST_F(AnalyticsSdkTest, TheSettledStepWaitsForAppendsButNotForAStuckDisk) {
    AnalyticsSdkSettings settings;
    settings.settleEachFrame = true;
    AnalyticsSdk sdk(dir.path(), settings);
    tp::Runtime rt(tp::Runtime::Config{});
    sdk.setCollectionEnabled(true);
    sdk.logEvent("game_start");
    sdk.pumpEvents(rt);
    EXPECT_TRUE(sdk.handed().back().written) << "the step did not wait for the append";

    StuckDisk disk;
    sdk.setBeforeAppend(disk.hook());
    sdk.logEvent("mode_btn_1");
    auto steps = std::async(std::launch::async, [&] {
        for (int i = 0; i < 5; ++i) sdk.pumpEvents(rt);
    });
    if (steps.wait_for(4s) != std::future_status::ready) {
        ADD_FAILURE() << "every step waits on the stuck disk";
        disk.unstick();
    }
    steps.wait();
    int warnings = 0;
    for (auto& l : tp::Log::lines()) warnings += l.text.find("took over 1 s to write") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(sdk.handed().back().written);

    // Caught up, it is waited for again.
    disk.unstick();
    ASSERT_TRUE(sdk.waitIdle());
    sdk.pumpEvents(rt);
    sdk.logEvent("md_1_start_level_1");
    sdk.pumpEvents(rt);
    EXPECT_TRUE(sdk.handed().back().written);
    EXPECT_EQ(names(sdk.eventsPath()), (std::vector<std::string>{"game_start", "mode_btn_1", "md_1_start_level_1"}));
}

TEST_F(AnalyticsSdkTest, CurrentIsClearedWhenThatSdkIsDestroyed) {
    auto sdk = std::make_unique<AnalyticsSdk>(dir.path());
    AnalyticsSdk::setCurrent(sdk.get());
    { AnalyticsSdk other(dir.path()); }  // another SDK going away leaves it alone
    EXPECT_EQ(AnalyticsSdk::current(), sdk.get());
    sdk.reset();
    EXPECT_EQ(AnalyticsSdk::current(), nullptr);
}

}  // namespace

// Settled (headless runs): the check and its continuations run on the worker
// only while the frame's SDK step waits for them, never in between.
TEST_F(AnalyticsSdkTest, SettledWorkRunsOnlyAtTheFramesSdkStep) {
    AnalyticsSdkSettings settings;
    settings.settleEachFrame = true;
    settings.checkLatency = 5ms;
    AnalyticsSdk sdk(dir.path(), settings);
    tp::Runtime rt(tp::Runtime::Config{});
    std::atomic<int> ran{0};
    std::thread::id mainThread = std::this_thread::get_id(), ranOn;
    sdk.checkDependencies().then([&](const DependencyTask& task) {
        ranOn = std::this_thread::get_id();
        sdk.setCollectionEnabled(task.result() == CheckResult::Ready);
        ++ran;
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ran, 0) << "held work ran between frames";
    EXPECT_FALSE(sdk.collectionEnabled());
    sdk.pumpEvents(rt);
    EXPECT_EQ(ran, 1) << "the check and the continuation it queued both land in one step";
    EXPECT_NE(ranOn, mainThread);
    EXPECT_TRUE(sdk.collectionEnabled());
    sdk.pumpEvents(rt);  // nothing held: returns at once
    EXPECT_EQ(ran, 1);
}
