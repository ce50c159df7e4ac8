/*
 * Checks what AnalyticsSdk does with an event from logEvent() to its line in the day's file. An
 * event is held in memory until both consent and collection are given, then appended away from the
 * calling thread, so tests call waitIdle() or destroy the SDK before reading the file. handed()
 * shows the other side: what was logged, and whether it is held or written. Further tests cover
 * sinks that refuse or stall, and the settled mode in which background work finishes inside
 * pumpEvents().
 */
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
#include "platform/MemoryPreferences.h"
#include "sdk/analytics/EventsWriter.h"
#include "platform/Runtime.h"
#include "sdk/analytics/StuckDisk.h"
#include "sdk/analytics/AnalyticsFixture.h"

using namespace tp::analytics;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

std::vector<json> events(const std::filesystem::path& file) { return fileEvents(file); }
std::vector<std::string> names(const std::filesystem::path& file) { return fileNames(file); }

// A clock the test moves by hand.
struct HandClock {
    // Shared so that contexts already given to an SDK see later changes. It starts one minute
    // before midnight, which lets a test step into the next day's file.
    std::shared_ptr<std::chrono::system_clock::time_point> now = std::make_shared<std::chrono::system_clock::time_point>(
        std::chrono::sys_days{std::chrono::year{2026} / 1 / 5} + std::chrono::hours{23} + std::chrono::minutes{59});
    AnalyticsContext context(tp::PreferencesStore* store = nullptr, std::optional<uint64_t> seed = std::nullopt) const {
        AnalyticsContext c;
        c.appVersion = "9.8.7";
        // Copies the pointer and not the time, so the SDK reads the current value at each call and
        // does not depend on this HandClock staying alive.
        c.clock = [n = now] { return *n; };
        c.store = store;
        c.idSeed = seed;
        return c;
    }
};

// Most tests stand for a player who has already agreed.
struct AgreedSdk : AnalyticsSdk {
    template <class... A>
    explicit AgreedSdk(A&&... a) : AnalyticsSdk(std::forward<A>(a)...) {
        // Runs once the base is built and before the test can log, so in these tests collection is
        // the one remaining condition for writing.
        setConsentGiven();
    }
};

using AnalyticsSdkTest = AnalyticsTest;

TEST_F(AnalyticsSdkTest, OnlyEventsWhileCollectionIsOnAreWritten) {
    AgreedSdk sdk(dir.path());
    sdk.logEvent("open_first");
    // Held until collection is switched: the game logs its start before the
    // dependency check can have come back.
    EXPECT_FALSE(std::filesystem::exists(sdk.eventsPath()));
    // The event is on record from the moment it is logged; written turns true later, when its line
    // has landed.
    EXPECT_FALSE(sdk.handed()[0].written);
    sdk.setCollectionEnabled(true);
    sdk.logEvent("mode_btn_1");
    sdk.setCollectionEnabled(false);
    // Logged while collection is off, so it is dropped and not held: switching back on below does
    // not bring it back, though handed() still lists it.
    sdk.logEvent("md_1_start_level_1");
    sdk.setCollectionEnabled(true);

    // Appends happen in the background, so the file is complete once this returns true.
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
    HandClock clock;
    {
        AgreedSdk sdk(dir.path(), AnalyticsSdkSettings{}, clock.context());
        sdk.logEvent("open_first");
        *clock.now += 1500ms;
        // Releases the held event 1.5 s after it was logged. Its line must keep the earlier time
        // and the lower seq.
        sdk.setCollectionEnabled(true);
        sdk.logEvent("mode_btn_1");
        ASSERT_TRUE(sdk.waitIdle());
        auto all = events(sdk.eventsPath());
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0]["seq"], 1);
        EXPECT_EQ(all[1]["seq"], 2);
        // Stamped when handed over, not when written.
        EXPECT_EQ(all[0]["ts"], "2026-01-05T23:59:00.000Z");
        EXPECT_EQ(all[1]["ts"], "2026-01-05T23:59:01.500Z");
        // The second SDK below uses the same clock and so the same file name; without this its
        // names would follow the two lines above.
        std::filesystem::remove(sdk.eventsPath());
    }
    AgreedSdk sdk(dir.path(), AnalyticsSdkSettings{}, clock.context());
    sdk.logEvent("game_start");
    // When the first switch is to off, the held event is discarded, and switching on afterwards
    // does not revive it.
    sdk.setCollectionEnabled(false);
    sdk.setCollectionEnabled(true);
    sdk.logEvent("mode_btn_1");
    ASSERT_TRUE(sdk.waitIdle());
    EXPECT_EQ(names(sdk.eventsPath()), std::vector<std::string>{"mode_btn_1"});
    EXPECT_FALSE(sdk.handed()[0].written);
    // With written also false, this tells a dropped event from one that is still waiting.
    EXPECT_FALSE(sdk.handed()[0].held);
}

// Nothing reaches the disk before the player agrees: what was logged waits in
// memory, lands on consent, and is lost with the run when it never comes.
TEST_F(AnalyticsSdkTest, NothingIsWrittenBeforeConsent) {
    HandClock clock;
    tp::MemoryPreferences store;
    {
        AnalyticsSdk sdk(dir.path(), AnalyticsSdkSettings{}, clock.context(&store));
        // Collection alone is not enough: the event stays held because consent has not been given.
        sdk.setCollectionEnabled(true);
        sdk.logEvent("open_first");
        ASSERT_TRUE(sdk.waitIdle());
        EXPECT_TRUE(sdk.handed()[0].held);
    }
    // Checked after the SDK is destroyed, so this also shows that shutting down does not flush
    // held events.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_TRUE(store.keys().empty()) << "the install's id was kept before consent";

    AnalyticsSdk sdk(dir.path(), AnalyticsSdkSettings{}, clock.context(&store));
    sdk.setCollectionEnabled(true);
    sdk.logEvent("open_first");
    *clock.now += 2s;
    // Consent comes two seconds after the event was logged, and the line below must still carry
    // the time of logging.
    sdk.setConsentGiven();
    sdk.logEvent("game_start");
    ASSERT_TRUE(sdk.waitIdle());
    auto all = events(sdk.eventsPath());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["name"], "open_first");
    EXPECT_EQ(all[0]["ts"], "2026-01-05T23:59:00.000Z");
    EXPECT_EQ(store.getString(AnalyticsSdk::kInstallIdKey), sdk.installId());
    // The earlier run without consent used the same store and is not counted, so this session is
    // the first.
    EXPECT_EQ(store.getInt(AnalyticsSdk::kSessionsKey), 1);
}

// The envelope a pipeline joins on: one install across runs, one session a
// run, an id for every event, and the day's file named by each line's ts.
TEST_F(AnalyticsSdkTest, EveryLineCarriesTheEnvelope) {
    HandClock clock;
    tp::MemoryPreferences store;
    // Holds a quote, a newline and a byte that is not valid UTF-8, each of which could break a
    // line of JSON.
    const std::string awkward = "panel \"shop\"\nclosed \xff";
    // The clock runs on between the two runs. The first logs at 23:59 and 00:00, the second at
    // 00:00 and 00:01, so one line falls in the first day's file and three in the next.
    for (int run = 0; run < 2; ++run) {
        AgreedSdk sdk(dir.path(), AnalyticsSdkSettings{}, clock.context(&store));
        sdk.setCollectionEnabled(true);
        sdk.logEvent("game_start");
        *clock.now += 1min;  // past midnight
        sdk.logEvent(awkward, EventParams().add("level", 3).add("paid", true).add("currency", "USD").add("x", 0.5));
    }
    // There is no waitIdle() in the loop, so these reads rely on the SDK's destructor finishing
    // the pending appends.
    auto first = events(dir.path() / "events-2026-01-05.jsonl");
    auto second = events(dir.path() / "events-2026-01-06.jsonl");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 3u);
    std::vector<json> all{first[0], second[0], second[1], second[2]};
    std::set<std::string> eventIds, sessions;
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        const json& e = all[i];
        EXPECT_EQ(e.at("schema"), AnalyticsSdk::kSchemaVersion);
        EXPECT_EQ(e.at("install_id"), all[0]["install_id"]);
        // Index 0 to 3 gives 1, 2, 1, 2, as each run logs two events and starts its own count.
        EXPECT_EQ(e.at("seq").get<int>(), int(i % 2) + 1);  // counted per session
        EXPECT_EQ(e.at("app_version"), "9.8.7");
        EXPECT_EQ(e.at("platform"), "linux");
        EXPECT_EQ(e.at("ts").get<std::string>().size(), 24u);
        EXPECT_EQ(e.at("event_id").get<std::string>().size(), 36u);
        // Eight envelope fields plus name and params. A field added to the line fails here until
        // the test is updated with it.
        EXPECT_EQ(e.size(), 10u);
        eventIds.insert(e.at("event_id").get<std::string>());
        sessions.insert(e.at("session_id").get<std::string>());
    }
    // Sets drop duplicates, so four entries mean four different event ids, and two sessions mean
    // the runs did not share one.
    EXPECT_EQ(eventIds.size(), 4u);
    EXPECT_EQ(sessions.size(), 2u);
    EXPECT_EQ(store.getInt(AnalyticsSdk::kSessionsKey), 2);
    EXPECT_EQ(all[0]["params"], json::object());
    EXPECT_EQ(all[1]["params"], (json{{"level", 3}, {"paid", true}, {"currency", "USD"}, {"x", 0.5}}));
    // Quotes and newline escaped, the invalid byte replaced: still one line.
    EXPECT_EQ(all[1]["name"], "panel \"shop\"\nclosed \xEF\xBF\xBD");
}

// Headless runs are made again and again: with a seed every id is the same
// each time, and still differs from one session of an install to the next.
TEST_F(AnalyticsSdkTest, SeededIdsRepeatRunByRun) {
    HandClock clock;
    auto idsOf = [&](tp::MemoryPreferences& store, uint64_t seed) {
        // The empty path means no events file is involved; the ids depend on the store and the
        // seed alone.
        AgreedSdk sdk(std::filesystem::path{}, AnalyticsSdkSettings{}, clock.context(&store, seed));
        return std::pair{sdk.installId(), sdk.sessionId()};
    };
    // Separate stores stand for separate installs. a and b show that equal seeds repeat, and c
    // that another seed changes the install id.
    tp::MemoryPreferences a, b, c;
    auto first = idsOf(a, 7);
    EXPECT_EQ(idsOf(b, 7), first);
    EXPECT_NE(idsOf(c, 8).first, first.first);
    // The same store and seed a second time is a later session of one install: the install id
    // stays and the session id moves on.
    auto again = idsOf(a, 7);
    EXPECT_EQ(again.first, first.first);
    EXPECT_NE(again.second, first.second);
}

TEST_F(AnalyticsSdkTest, ContinuationEnablingCollectionLetsLaterEventsThrough) {
    // The game's start-up: enable collection from the continuation, log from main.
    AgreedSdk sdk(dir.path());
    std::promise<void> enabled;
    sdk.checkDependencies().then([&](const DependencyTask& task) {
        if (task.result() == CheckResult::Ready) sdk.setCollectionEnabled(true);
        // Signalled after collection is switched on, so the main thread cannot log too early once
        // its wait ends.
        enabled.set_value();
    });
    // The limit turns a continuation that never runs into a failure instead of a hang.
    ASSERT_EQ(enabled.get_future().wait_for(5s), std::future_status::ready);
    sdk.logEvent("game_start");
    ASSERT_TRUE(sdk.waitIdle());
    EXPECT_EQ(names(sdk.eventsPath()), std::vector<std::string>{"game_start"});
}

TEST_F(AnalyticsSdkTest, InjectedLogEventFailureThrowsAndWritesNothing) {
    AnalyticsSdkSettings settings;
    settings.logEventThrows = true;
    AgreedSdk sdk(dir.path(), settings);
    sdk.setCollectionEnabled(true);
    try {
        sdk.logEvent("game_start");
        // Reached when nothing was thrown; FAIL() records the failure and leaves the test.
        FAIL() << "LogEvent did not throw";
    } catch (const AnalyticsError& e) {
        EXPECT_STREQ(e.what(), AnalyticsSdk::kLogEventFailureText);
    }
    // The event is recorded even though the call threw, so a test can still see the attempt.
    ASSERT_EQ(sdk.handed().size(), 1u);
    EXPECT_FALSE(sdk.handed()[0].written);

    settings.logEventThrows = false;
    // New settings apply to the running SDK, and collection stays on, so the next event is written
    // without another switch.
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
    // Having no data folder is accepted quietly, while a path that cannot serve as a folder is
    // worth a warning. In both cases the events are recorded as unwritten.
    for (const Case& c : {Case{"no data dir", {}, false}, Case{"data dir is a file", blocker, true}}) {
        SCOPED_TRACE(c.what);
        // Cleared for each case so that the count below belongs to this SDK alone.
        tp::Log::clear();
        AgreedSdk sdk(c.dataDir);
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
        // Two events were logged, so a count of one also shows that the warning is not repeated
        // per event.
        EXPECT_EQ(warnings, c.warns ? 1 : 0);
    }
}

// A FIFO blocked the open (and the main thread behind the SDK's lock); a
// link sent the events to wherever it pointed.
TEST_F(AnalyticsSdkTest, ASinkThatIsNotARegularFileIsRefusedWithOneWarning) {
    namespace fs = std::filesystem;
    // The obstacle must be in place before the SDK opens its file, so the name is worked out here.
    // The first ten characters of the timestamp are its date part.
    const fs::path sink = dir.path() / EventsWriter::fileName(utcTimestamp(std::chrono::system_clock::now()).substr(0, 10));
    const fs::path elsewhere = dir.path() / "elsewhere.txt";
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. An
        // ASSERT_EQ inside one returns from that lambda and not from the test.
        void (*make)(const fs::path& sink, const fs::path& elsewhere);
    } cases[] = {
        {"a FIFO", [](const fs::path& p, const fs::path&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a file", [](const fs::path& p, const fs::path& e) { fs::create_symlink(e, p); }},
        {"a dangling link", [](const fs::path& p, const fs::path&) { fs::create_symlink("/nonexistent/x", p); }},
        {"a folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's obstacle, whether folder, FIFO or link. A link is removed
        // itself and its target is left alone.
        fs::remove_all(sink);
        std::ofstream(elsewhere) << "not yours\n";
        c.make(sink, elsewhere);
        tp::Log::clear();
        AgreedSdk sdk(dir.path());
        sdk.setCollectionEnabled(true);
        // Logged from another thread so that a call that blocks is reported after five seconds and
        // does not hang the test run.
        auto logged = std::async(std::launch::async, [&] {
            sdk.logEvent("game_start");
            sdk.logEvent("mode_btn_1");
        });
        if (logged.wait_for(5s) != std::future_status::ready) {
            ADD_FAILURE() << "logEvent blocks on the sink";
            // Opening a FIFO for writing waits until it has a reader. This opens the read end,
            // without waiting itself, so that the stuck thread can finish and be joined.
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
        // For the link case this shows that nothing was written through to the target.
        EXPECT_EQ(readWhole(elsewhere), "not yours\n");
    }
}

TEST_F(AnalyticsSdkTest, ConcurrentLogEventWritesWholeLinesInSeqOrder) {
    AgreedSdk sdk(dir.path());
    sdk.setCollectionEnabled(true);
    constexpr int kPerThread = 2000;
    auto spam = [&](char tag) {
        // Long names of one repeated letter make it visible if parts of two lines are ever mixed.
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
        // Line i must carry seq i + 1, through all 4000 lines, so numbering and writing agree on
        // the order even with two threads logging.
        ASSERT_EQ(all[i]["seq"].get<size_t>(), i + 1);
        auto name = all[i]["name"].get<std::string>();
        // Rebuilds the name from its first letter; a line with text from the other thread would
        // not match.
        ASSERT_EQ(name, std::string(200, name[0]));
        ++perTag[name[0]];
    }
    EXPECT_EQ(perTag['a'], kPerThread);
    EXPECT_EQ(perTag['b'], kPerThread);
}

// The game logs on its main thread: a disk that takes nothing must not hold it
// up, and what it was handed meanwhile still lands, in order.
TEST_F(AnalyticsSdkTest, LogEventReturnsWhileTheEventsFileIsStuckAndItsLinesLandInOrderAfter) {
    AgreedSdk sdk(dir.path());
    StuckDisk disk;
    // Installed before collection is switched on, so the very first append already runs into it.
    sdk.setBeforeAppend(disk.hook());
    sdk.setCollectionEnabled(true);
    const std::vector<std::string> sent{"game_start", "mode_btn_1", "md_1_start_level_1"};
    auto logged = std::async(std::launch::async, [&] {
        for (auto& name : sent) sdk.logEvent(name);
    });
    if (logged.wait_for(5s) != std::future_status::ready) {
        ADD_FAILURE() << "logEvent waits on the events file";
        // Without this the wait below could never end, and the failure just recorded would turn
        // into a hang.
        disk.unstick();
    }
    logged.wait();
    // Waits until an append has reached the hook, so the checks below look at a stuck disk and not
    // at work that has yet to start.
    ASSERT_TRUE(disk.waitForAppend(1));
    // Lines are still pending, so the short wait runs out and reports false.
    EXPECT_FALSE(sdk.waitIdle(20ms));
    for (auto& e : sdk.handed()) EXPECT_FALSE(e.written) << e.name;
    // Holds whether the file has not been created yet or exists without content.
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
    AgreedSdk sdk(dir.path(), settings);
    tp::Runtime rt(tp::Runtime::Config{});
    sdk.setCollectionEnabled(true);
    sdk.logEvent("game_start");
    sdk.pumpEvents(rt);
    // There is no waitIdle() before this check, so the append must have finished inside the step
    // itself.
    EXPECT_TRUE(sdk.handed().back().written) << "the step did not wait for the append";

    StuckDisk disk;
    sdk.setBeforeAppend(disk.hook());
    sdk.logEvent("mode_btn_1");
    // The first step gives up on the disk after about a second and the later ones must not wait
    // for it again. If all five waited, they would need some 5 s and overrun the 4 s limit below.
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
    // Five steps passed with the disk stuck, yet the delay is reported once.
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(sdk.handed().back().written);

    // Caught up, it is waited for again.
    disk.unstick();
    ASSERT_TRUE(sdk.waitIdle());
    // A step with the backlog gone. The next event must then be written within its own step, with
    // no waitIdle() to help.
    sdk.pumpEvents(rt);
    sdk.logEvent("md_1_start_level_1");
    sdk.pumpEvents(rt);
    EXPECT_TRUE(sdk.handed().back().written);
    // The event held up by the stuck disk was delayed and not lost, and it keeps its place between
    // the other two.
    EXPECT_EQ(names(sdk.eventsPath()), (std::vector<std::string>{"game_start", "mode_btn_1", "md_1_start_level_1"}));
}

TEST_F(AnalyticsSdkTest, CurrentIsClearedWhenThatSdkIsDestroyed) {
    // Held by pointer so that the test chooses the moment of destruction and can look at current()
    // afterwards.
    auto sdk = std::make_unique<AnalyticsSdk>(dir.path());
    AnalyticsSdk::setCurrent(sdk.get());
    { AnalyticsSdk other(dir.path()); }  // another SDK going away leaves it alone
    // Destroying an SDK clears the current one only if it is that same SDK.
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
    AgreedSdk sdk(dir.path(), settings);
    tp::Runtime rt(tp::Runtime::Config{});
    // Atomic because the worker increments it while the main thread may be reading it.
    std::atomic<int> ran{0};
    std::thread::id mainThread = std::this_thread::get_id(), ranOn;
    sdk.checkDependencies().then([&](const DependencyTask& task) {
        ranOn = std::this_thread::get_id();
        sdk.setCollectionEnabled(task.result() == CheckResult::Ready);
        ++ran;
    });
    // Six times the check's 5 ms latency, so if the work were free to run it would have done so by
    // now.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(ran, 0) << "held work ran between frames";
    EXPECT_FALSE(sdk.collectionEnabled());
    // Lets the held work go and returns when it is done. The continuation is queued by the check
    // as it finishes, so the step must also wait for work added meanwhile.
    sdk.pumpEvents(rt);
    EXPECT_EQ(ran, 1) << "the check and the continuation it queued both land in one step";
    // The main thread waits in the step but does not run the continuation itself. The plain
    // variable can be read here because pumpEvents() has already waited for the worker.
    EXPECT_NE(ranOn, mainThread);
    EXPECT_TRUE(sdk.collectionEnabled());
    sdk.pumpEvents(rt);  // nothing held: returns at once
    EXPECT_EQ(ran, 1);
}
