#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EngineSystem.h"
#include "platform/PreferencesStore.h"
#include "sdk/analytics/CheckResult.h"
#include "sdk/analytics/DependencyTask.h"
#include "sdk/analytics/EventParams.h"

namespace tp::analytics {

class AnalyticsWorker;
class EventsWriter;

// Where the SDK runs: what it stamps on every line and where it keeps the
// install's id.
struct AnalyticsContext {
    std::string appVersion = "0";
    std::string platform = "linux";
    // The date and time the lines carry; the system's UTC clock when empty.
    std::function<std::chrono::system_clock::time_point()> clock;
    // Set: every id comes from this seed (and the session's number), so a run
    // made again writes the same lines. Empty: ids are random.
    std::optional<uint64_t> idSeed;
    // The install's id and its count of sessions are kept here once consent
    // is given. May be null (ids for this run only). Main thread only.
    PreferencesStore* store = nullptr;
};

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

// RFC 3339 in UTC with milliseconds: 2026-01-05T12:00:00.000Z.
std::string utcTimestamp(std::chrono::system_clock::time_point t);

// The default app the SDK hands out once its dependencies are resolved.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

// The simulated analytics SDK, owned by the runtime (an engine system).
// Events go to <eventsDir>/events-YYYY-MM-DD.jsonl (the UTC day of the event),
// one JSON object a line, each in an envelope (see docs/EVENTS.md):
//   {"schema":1,"event_id":..,"install_id":..,"session_id":..,"ts":..,"seq":N,
//    "app_version":..,"platform":..,"name":"...","params":{...}}
// seq counts the lines this session sent to the file, from 1; ts is the
// context's clock when the event was handed over. The lines are appended on a
// thread of their own, in order, so logging an event never waits on the disk;
// the SDK's destruction writes what is still queued.
//
// Thread-safe: the dependency check's continuation runs on the SDK's worker
// thread and may call back into the SDK while the main thread logs events.
class AnalyticsSdk : public EngineSystem {
public:
    static constexpr int kSchemaVersion = 1;
    // Keys of the preferences store the SDK keeps its own state under.
    static constexpr const char* kInstallIdKey = "AnalyticsInstallId";
    static constexpr const char* kSessionsKey = "AnalyticsSessions";
    static constexpr const char* kCheckFailureText = "simulated failure in the dependency check";
    static constexpr const char* kLogEventFailureText = "simulated failure in logEvent";

    // An empty eventsDir keeps events in the record only (nothing on disk).
    explicit AnalyticsSdk(std::filesystem::path eventsDir, AnalyticsSdkSettings settings = {},
                          AnalyticsContext context = {});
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
    // Until collection is first switched and consent is given, events are
    // held in memory (the game logs its start before the dependency check can
    // have finished, and before the player has answered the consent panel)
    // and written, in order and with their own times, once both are; switched
    // off first, they are dropped, and so are they if the SDK goes first.
    // After that an event is written while collection is on and dropped while
    // it is off. Throws AnalyticsError when that failure is switched on.
    void logEvent(std::string_view name, const EventParams& params = {});
    // The player agreed to the events being kept: held ones may be written,
    // and the install's id is kept in the store from now on.
    void setConsentGiven();
    bool consentGiven() const;

    const std::string& installId() const { return installId_; }
    const std::string& sessionId() const { return sessionId_; }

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
    // Today's file by the context's clock (empty without a folder).
    std::filesystem::path eventsPath() const;
    const std::filesystem::path& eventsDir() const { return eventsDir_; }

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
    struct HeldEvent {
        uint64_t id = 0;
        std::string name;
        EventParams params;
        std::chrono::system_clock::time_point ts;
    };
    uint64_t record(std::string_view name, bool held = false);
    void send(const HeldEvent& e);
    void writeHeld();
    void dropHeld();
    std::chrono::system_clock::time_point now() const;
    std::string newId();
    void takeOutcomes();
    void settleWriter();

    static std::atomic<AnalyticsSdk*> current_;

    const std::filesystem::path eventsDir_;
    const AnalyticsContext context_;
    const AnalyticsApp app_;
    std::mt19937_64 ids_;
    std::string installId_;
    std::string sessionId_;
    int32_t sessionNumber_ = 1;

    mutable std::mutex mutex_;
    AnalyticsSdkSettings settings_;
    bool collection_ = false;
    bool collectionSwitched_ = false;
    bool consent_ = false;
    uint64_t seq_ = 0;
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
