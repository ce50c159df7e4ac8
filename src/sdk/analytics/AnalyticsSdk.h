#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EngineSystem.h"
#include "sdk/analytics/CheckResult.h"
#include "sdk/analytics/DependencyTask.h"

namespace tp::analytics {

class AnalyticsWorker;
class EventsWriter;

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
    // waits for them and for the events written since the last step, so what
    // they do lands at the same point on every run.
    bool settleEachFrame = false;
};

// The default app the SDK hands out once its dependencies are resolved.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

// The simulated analytics SDK, owned by the runtime (an engine system).
// Events go to <dataDir>/events.jsonl, one JSON object a line (EventsWriter):
//   {"seq":N,"t":SECONDS,"name":"..."}
// seq counts the lines this SDK instance wrote, from 1 (a new run starts at 1
// again); t is real time from the SDK's creation to the moment the event was
// handed over. The lines are appended on a thread of their own, in order, so
// logging an event never waits on the disk; the SDK's destruction writes what
// is still queued.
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
    // file; an event reads not written while it is held or on its way there
    // (waitIdle waits for the way).
    struct HandedEvent {
        std::string name;
        bool written = false;
        bool held = false;
    };
    std::vector<HandedEvent> handed();
    bool wasHanded(std::string_view name) const;
    void clearHanded();

    bool collectionEnabled() const;
    int dependencyChecksStarted() const;
    AnalyticsSdkSettings settings() const;
    void setSettings(const AnalyticsSdkSettings& settings);
    std::filesystem::path eventsPath() const;

    // Tests and tools only: waits for the worker to run out of work and for
    // the events handed so far to be tried on the file. The game never waits
    // on the SDK, except in a settled run (below).
    bool waitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Tests only: runs on the events writer's thread before each append.
    void setBeforeAppend(std::function<void()> hook);

    // With settleEachFrame, runs the work held since the last frame and lets
    // the events written meanwhile land, so both reach the game at this step
    // on every run; a disk that takes over a second is no longer waited for
    // until it has caught up.
    void pumpEvents(Runtime&) override;

private:
    void runCheck(const DependencyTask& task);
    uint64_t record(std::string_view name, bool held = false);
    void send(uint64_t id, std::string_view name, double t);
    void writeHeld();
    void takeOutcomes();
    void settleWriter();
    double secondsSinceStart() const;

    static std::atomic<AnalyticsSdk*> current_;

    const std::filesystem::path dataDir_;
    const std::chrono::steady_clock::time_point started_;
    const AnalyticsApp app_;

    mutable std::mutex mutex_;
    AnalyticsSdkSettings settings_;
    bool collection_ = false;
    bool collectionSwitched_ = false;
    struct HeldEvent {
        uint64_t id = 0;
        std::string name;
        double t = 0;
    };
    std::vector<HeldEvent> held_;
    int checks_ = 0;
    std::vector<HandedEvent> handed_;
    uint64_t handedFront_ = 0;  // id of handed_.front(); ids count every event handed
    bool writerBehind_ = false;  // settled runs: the frame's step stopped waiting for it
    bool warnedBehind_ = false;

    // Null without a data dir.
    std::unique_ptr<EventsWriter> writer_;

    // Last: created after and stopped before everything it may touch.
    std::shared_ptr<AnalyticsWorker> worker_;
};

}  // namespace tp::analytics
