/*
 * Exercises the task that checkDependencies() returns: its continuations run away from the calling
 * thread and see either the configured status or the failure. A helper starts one check and passes
 * what the continuation saw back through a promise, so the assertions run on the test thread. The
 * other tests cover a continuation added late, an SDK destroyed while its check is pending, and a
 * continuation that throws.
 */
#include "sdk/analytics/DependencyTask.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/Log.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/analytics/AnalyticsFixture.h"

using namespace tp::analytics;
using namespace std::chrono_literals;

namespace {

struct Seen {
    std::thread::id thread;
    bool faulted = false;
    CheckResult status = CheckResult::Ready;
    std::string error;
};

// Runs the check and returns what its continuation saw.
Seen checkOnce(AnalyticsSdk& sdk) {
    std::promise<Seen> seen;
    sdk.checkDependencies().then([&](const DependencyTask& task) {
        Seen s{std::this_thread::get_id(), task.faulted(), {}, {}};
        // For a failed check result() throws; catching it here keeps the text and still lets the
        // promise be set, which the waiting test thread depends on.
        try {
            s.status = task.result();
        } catch (const AnalyticsError& e) {
            s.error = e.what();
        }
        seen.set_value(s);
    });
    auto f = seen.get_future();
    EXPECT_EQ(f.wait_for(5s), std::future_status::ready) << "continuation never ran";
    return f.get();
}

using DependencyTaskTest = AnalyticsTest;

TEST_F(DependencyTaskTest, ContinuationRunsOnWorkerAndSeesConfiguredStatus) {
    for (auto status : {CheckResult::Ready, CheckResult::Missing,
                        CheckResult::NeedsUpdate, CheckResult::Other}) {
        SCOPED_TRACE(toString(status));
        AnalyticsSdkSettings settings;
        settings.checkStatus = status;
        // A fresh SDK per status, so the count of started checks below is 1 each time round.
        AnalyticsSdk sdk(dir.path(), settings);
        Seen s = checkOnce(sdk);
        EXPECT_NE(s.thread, std::this_thread::get_id());
        EXPECT_FALSE(s.faulted);
        EXPECT_EQ(s.status, status);
        EXPECT_EQ(sdk.dependencyChecksStarted(), 1);
    }
}

TEST_F(DependencyTaskTest, ThrowingCheckFaultsTheTask) {
    AnalyticsSdkSettings settings;
    settings.checkThrows = true;
    AnalyticsSdk sdk(dir.path(), settings);
    Seen s = checkOnce(sdk);
    EXPECT_TRUE(s.faulted);
    EXPECT_EQ(s.error, AnalyticsSdk::kCheckFailureText);
}

TEST_F(DependencyTaskTest, ContinuationAddedAfterCompletionStillRunsOnWorker) {
    AnalyticsSdk sdk(dir.path());
    auto task = sdk.checkDependencies();
    // The task must be complete before then() is called, or this would only repeat the ordinary
    // case of a continuation waiting for its check.
    ASSERT_TRUE(sdk.waitIdle());
    ASSERT_TRUE(task.completed());

    std::promise<std::thread::id> ran;
    task.then([&](const DependencyTask&) { ran.set_value(std::this_thread::get_id()); });
    auto f = ran.get_future();
    ASSERT_EQ(f.wait_for(5s), std::future_status::ready);
    EXPECT_NE(f.get(), std::this_thread::get_id());
}

TEST_F(DependencyTaskTest, SlowCheckNeitherBlocksCallerNorShutdown) {
    AnalyticsSdkSettings settings;
    // An hour is far beyond the test's run, so leaving the block below promptly shows that
    // destruction does not sit out the latency.
    settings.checkLatency = 1h;
    std::atomic<bool> ran{false};
    DependencyTask task;
    {
        AnalyticsSdk sdk(dir.path(), settings);
        task = sdk.checkDependencies();
        task.then([&](const DependencyTask&) { ran = true; });
        EXPECT_FALSE(task.completed());
        EXPECT_THROW(task.result(), std::logic_error);
    }
    // The SDK is gone; the task the game kept is still safe to use.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(task.completed());
    // With the SDK gone, a new continuation is neither run on the spot nor reported as an error.
    task.then([&](const DependencyTask&) { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(DependencyTaskTest, ThrowingContinuationIsLoggedAndWorkerGoesOn) {
    AnalyticsSdk sdk(dir.path());
    auto task = sdk.checkDependencies();
    task.then([](const DependencyTask&) { throw std::runtime_error("boom"); });
    std::promise<void> second;
    // Added after the throwing continuation, so its promise being set shows the exception did not
    // stop later ones.
    task.then([&](const DependencyTask&) { second.set_value(); });
    EXPECT_EQ(second.get_future().wait_for(5s), std::future_status::ready);
    ASSERT_TRUE(sdk.waitIdle());
    EXPECT_TRUE(tp::Log::contains("a continuation raised an exception: boom"));
}

}  // namespace
