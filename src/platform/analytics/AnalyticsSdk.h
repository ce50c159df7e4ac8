#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EngineSystem.h"
#include "platform/analytics/CheckResult.h"
#include "platform/analytics/DependencyTask.h"

namespace tp::analytics {

class AnalyticsWorker;

// How the simulated SDK behaves; the failure switches exist so the game's
// error paths can be driven from tests and scenarios.
struct AnalyticsSdkSettings {
    // Real time the dependency check takes on the worker thread.
    std::chrono::milliseconds checkLatency{0};
    // Status the check completes with.
    CheckResult checkStatus = CheckResult::Ready;
    // The check raises instead of completing: the task is faulted.
    bool checkThrows = false;
    // logEvent raises AnalyticsError.
    bool logEventThrows = false;
    // Headless runs: the worker's jobs run only at the frame's SDK step, which
    // waits for them, so what they do lands at the same point on every run.
    bool settleEachFrame = false;
};

// The default app the SDK hands out once its dependencies are resolved.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

// The simulated analytics SDK, owned by the runtime (an engine system).
// Events go to <dataDir>/events.jsonl, one JSON object a line:
//   {"seq":N,"t":SECONDS,"name":"..."}
// seq counts the lines this SDK instance wrote, from 1 (a new run starts at 1
// again); t is real time from the SDK's creation to the moment the event was
// handed over. Each line is written and flushed whole, so a crash loses at
// most the line being written.
//
// Thread-safe: the dependency check's continuation runs on the SDK's worker
// thread and may call back into the SDK while the main thread logs events.
class AnalyticsSdk : public EngineSystem {
public:
    static constexpr const char* kEventsFile = "events.jsonl";
    static constexpr const char* kCheckFailureText = "simulated failure in the dependency check";
    static constexpr const char* kLogEventFailureText = "simulated failure in logEvent";

    // An empty dataDir keeps events in the record only (nothing on disk).
    explicit AnalyticsSdk(std::filesystem::path dataDir, AnalyticsSdkSettings settings = {});
    // Drops continuations not yet started and joins the worker.
    ~AnalyticsSdk() override;
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    // The SDK the static-style call sites use; set by the runtime, cleared
    // when that SDK is destroyed. May be null: callers test it.
    static AnalyticsSdk* current();
    static void setCurrent(AnalyticsSdk* sdk);

    // The SDK's operations, as the game calls them.
    DependencyTask checkDependencies();
    const AnalyticsApp& defaultApp() const { return app_; }
    void setCollectionEnabled(bool enabled);
    // Until collection is first switched, events are held (the game logs its
    // start before the dependency check can have finished) and written, in
    // order and with their own times, when it is switched on; switched off
    // first, they are dropped. After that an event is written while collection
    // is on and dropped while it is off. Throws AnalyticsError when that
    // failure is switched on.
    void logEvent(std::string_view name);

    // Every event the SDK was handed, in order, and whether it reached the
    // file; a held event reads not written until collection comes on.
    struct HandedEvent {
        std::string name;
        bool written = false;
        bool held = false;
    };
    std::vector<HandedEvent> handed() const;
    bool wasHanded(std::string_view name) const;
    void clearHanded();

    bool collectionEnabled() const;
    int dependencyChecksStarted() const;
    AnalyticsSdkSettings settings() const;
    void setSettings(const AnalyticsSdkSettings& settings);
    std::filesystem::path eventsPath() const;

    // Tests and tools only: waits for the worker to run out of work. The game
    // never waits on the SDK, except in a settled run (below).
    bool waitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // With settleEachFrame, runs the work held since the last frame.
    void pumpEvents(Runtime&) override;

private:
    void runCheck(const DependencyTask& task);
    void record(std::string_view name, bool written, bool held = false);
    void writeHeld();
    double secondsSinceStart() const;
    bool writeLine(std::string_view name, double t);
    bool openFile();
    void closeFile();

    static std::atomic<AnalyticsSdk*> current_;

    const std::filesystem::path dataDir_;
    const std::chrono::steady_clock::time_point started_;
    const AnalyticsApp app_;

    mutable std::mutex mutex_;
    AnalyticsSdkSettings settings_;
    bool collection_ = false;
    bool collectionSwitched_ = false;
    struct HeldEvent {
        std::string name;
        double t = 0;
    };
    std::vector<HeldEvent> held_;
    int checks_ = 0;
    uint64_t seq_ = 0;
    std::FILE* file_ = nullptr;
    bool writeFailed_ = false;  // one warning per run of failures
    bool sinkRefused_ = false;  // not a regular file: no more tries this run
    std::vector<HandedEvent> handed_;

    // Last: created after and stopped before everything it may touch.
    std::shared_ptr<AnalyticsWorker> worker_;
};

}  // namespace tp::analytics
