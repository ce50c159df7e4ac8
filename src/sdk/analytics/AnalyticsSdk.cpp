#include "sdk/analytics/AnalyticsSdk.h"

#include "platform/Log.h"
#include "sdk/analytics/AnalyticsWorker.h"
#include "sdk/analytics/EventsWriter.h"

namespace tp::analytics {
namespace {
// The record is for tests and scenarios; bounded so a soak run stays small.
constexpr size_t kMaxHanded = 100000;
// Events before collection is switched are few (the start of a run); a
// collection that never comes on must not grow the hold without end.
constexpr size_t kMaxHeld = 1000;
// Settled runs wait this long at the frame's step for the events written
// since the last one; a healthy disk takes microseconds.
constexpr auto kWriterSettleLimit = std::chrono::seconds(1);
}  // namespace

std::atomic<AnalyticsSdk*> AnalyticsSdk::current_{nullptr};

AnalyticsSdk::AnalyticsSdk(std::filesystem::path dataDir, AnalyticsSdkSettings settings)
    : dataDir_(std::move(dataDir)),
      started_(std::chrono::steady_clock::now()),
      settings_(settings),
      writer_(dataDir_.empty() ? nullptr : std::make_unique<EventsWriter>(dataDir_ / kEventsFile)),
      worker_(std::make_shared<AnalyticsWorker>()) {
    worker_->setHeld(settings.settleEachFrame);
}

AnalyticsSdk::~AnalyticsSdk() {
    // Join first: a running continuation may still be calling into us.
    worker_->stop();
    AnalyticsSdk* self = this;
    current_.compare_exchange_strong(self, nullptr);
    writer_.reset();  // writes what is queued
}

AnalyticsSdk* AnalyticsSdk::current() { return current_.load(); }

void AnalyticsSdk::setCurrent(AnalyticsSdk* sdk) { current_.store(sdk); }

DependencyTask AnalyticsSdk::checkDependencies() {
    DependencyTask task(worker_);
    {
        std::lock_guard lock(mutex_);
        ++checks_;
    }
    if (!worker_->post([this, task] { runCheck(task); }))
        Log::debug("Analytics SDK: dependency check not started, the SDK is shutting down");
    return task;
}

void AnalyticsSdk::runCheck(const DependencyTask& task) {
    auto s = settings();
    if (s.checkLatency.count() > 0 && !worker_->sleepFor(s.checkLatency)) return;
    if (s.checkThrows) {
        task.fault(kCheckFailureText);
        return;
    }
    task.complete(s.checkStatus);
}

void AnalyticsSdk::setCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    collection_ = enabled;
    if (collectionSwitched_) return;
    collectionSwitched_ = true;
    if (enabled) writeHeld();
    for (auto& e : handed_) e.held = false;
    held_.clear();
}

void AnalyticsSdk::logEvent(std::string_view name) {
    std::lock_guard lock(mutex_);
    takeOutcomes();  // keeps what the writer reports from piling up
    if (settings_.logEventThrows) {
        record(name);
        throw AnalyticsError(kLogEventFailureText);
    }
    double t = secondsSinceStart();
    if (!collectionSwitched_) {
        bool hold = held_.size() < kMaxHeld;
        uint64_t id = record(name, hold);
        if (hold) held_.push_back({id, std::string(name), t});
        return;
    }
    uint64_t id = record(name);
    if (collection_) send(id, name, t);
}

uint64_t AnalyticsSdk::record(std::string_view name, bool held) {
    if (handed_.size() >= kMaxHanded) {
        handed_.erase(handed_.begin(), handed_.begin() + kMaxHanded / 2);
        handedFront_ += kMaxHanded / 2;
    }
    handed_.push_back({std::string(name), false, held});
    return handedFront_ + handed_.size() - 1;
}

// Marked written once the writer reports the line appended.
void AnalyticsSdk::send(uint64_t id, std::string_view name, double t) {
    if (writer_) writer_->push(id, std::string(name), t);
}

void AnalyticsSdk::writeHeld() {
    for (auto& e : held_) send(e.id, e.name, e.t);
}

void AnalyticsSdk::takeOutcomes() {
    if (!writer_) return;
    for (auto& o : writer_->takeOutcomes())
        if (o.id >= handedFront_ && o.id - handedFront_ < handed_.size()) handed_[o.id - handedFront_].written = o.written;
}

double AnalyticsSdk::secondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

std::vector<AnalyticsSdk::HandedEvent> AnalyticsSdk::handed() {
    std::lock_guard lock(mutex_);
    takeOutcomes();
    return handed_;
}

bool AnalyticsSdk::wasHanded(std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (auto& e : handed_)
        if (e.name == name) return true;
    return false;
}

void AnalyticsSdk::clearHanded() {
    std::lock_guard lock(mutex_);
    handedFront_ += handed_.size();
    handed_.clear();
}

bool AnalyticsSdk::collectionEnabled() const {
    std::lock_guard lock(mutex_);
    return collection_;
}

int AnalyticsSdk::dependencyChecksStarted() const {
    std::lock_guard lock(mutex_);
    return checks_;
}

AnalyticsSdkSettings AnalyticsSdk::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void AnalyticsSdk::setSettings(const AnalyticsSdkSettings& settings) {
    {
        std::lock_guard lock(mutex_);
        settings_ = settings;
    }
    worker_->setHeld(settings.settleEachFrame);
}

void AnalyticsSdk::pumpEvents(Runtime&) {
    if (!settings().settleEachFrame) return;
    // A check that hangs must not hang the game with it.
    if (!worker_->runHeld(std::chrono::seconds(10)))
        Log::warning("Analytics SDK: the held work did not finish within 10 s; the frame goes on without it");
    settleWriter();
}

void AnalyticsSdk::settleWriter() {
    if (!writer_) return;
    if (writerBehind_) {
        writerBehind_ = !writer_->waitIdle(std::chrono::milliseconds(0));
        return;
    }
    if (writer_->waitIdle(kWriterSettleLimit)) return;
    writerBehind_ = true;
    if (!warnedBehind_)
        Log::warning("Analytics SDK: the events file took over 1 s to write; frames go on without waiting for it");
    warnedBehind_ = true;
}

std::filesystem::path AnalyticsSdk::eventsPath() const { return dataDir_.empty() ? std::filesystem::path{} : dataDir_ / kEventsFile; }

// The worker first: its continuations may send held events.
bool AnalyticsSdk::waitIdle(std::chrono::milliseconds timeout) {
    return worker_->waitIdle(timeout) && (!writer_ || writer_->waitIdle(timeout));
}

void AnalyticsSdk::setBeforeAppend(std::function<void()> hook) {
    if (writer_) writer_->setBeforeAppend(std::move(hook));
}

}  // namespace tp::analytics
