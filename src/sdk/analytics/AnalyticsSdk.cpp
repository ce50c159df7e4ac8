/*
 * Takes the game's events, keeps a bounded record of them and sends them as JSON lines to a
 * writer. An event goes through logEvent into the record, then either waits in held_ until
 * collection is switched and consent given, or goes straight to send. The writer later reports
 * outcomes by event id, and takeOutcomes copies them back into the record. Dependency checks run
 * as jobs on the worker. One mutex guards the settings, switches, held events and record, and the
 * private helpers that touch these expect the caller to hold it.
 */
#include "sdk/analytics/AnalyticsSdk.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/Hash.h"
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

// A random (version 4) id in its usual text form.
std::string uuidText(uint64_t hi, uint64_t lo) {
    // Puts the version digit 4 at the start of the third group.
    hi = (hi & ~uint64_t(0xf000)) | 0x4000;
    // Sets the top two bits to binary 10, so the fourth group starts with 8, 9, a or b; a leading
    // f, for example, becomes b.
    lo = (lo & ~(uint64_t(0xc) << 60)) | (uint64_t(0x8) << 60);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", unsigned(hi >> 32), unsigned((hi >> 16) & 0xffff),
                  unsigned(hi & 0xffff), unsigned(lo >> 48), static_cast<unsigned long long>(lo & 0xffffffffffffULL));
    return buf;
}

// Checks the shape only: 36 characters, dashes at the four fixed places and hex digits elsewhere.
// The version digits are not checked.
bool looksLikeId(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (s[i] == '-')) return false;
        if (!dash && !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

uint64_t mix(uint64_t x) { return hash::splitMix64(x); }

uint64_t hashText(const std::string& s) { return hash::fnv64(s.data(), s.size()); }

}  // namespace

std::string utcTimestamp(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // floor rounds towards the past even before 1970, so the time of day below is never negative.
    auto ms = floor<milliseconds>(t);
    auto day = floor<days>(ms);
    year_month_day ymd{day};
    hh_mm_ss hms{ms - day};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(hms.hours().count()), int(hms.minutes().count()),
                  int(hms.seconds().count()), int(hms.subseconds().count()));
    return buf;
}

std::atomic<AnalyticsSdk*> AnalyticsSdk::current_{nullptr};

AnalyticsSdk::AnalyticsSdk(std::filesystem::path eventsDir, AnalyticsSdkSettings settings, AnalyticsContext context)
    : eventsDir_(std::move(eventsDir)),
      context_(std::move(context)),
      settings_(settings),
      writer_(eventsDir_.empty() ? nullptr : std::make_unique<EventsWriter>(eventsDir_)),
      worker_(std::make_shared<AnalyticsWorker>()) {
    // Set before any job can be posted, so even the first check obeys the setting.
    worker_->setHeld(settings.settleEachFrame);
    PreferencesStore* store = context_.store;
    if (store) {
        std::string kept = store->getString(kInstallIdKey);
        // A stored text of the wrong shape is ignored, and a new id is made below.
        if (looksLikeId(kept)) installId_ = kept;
        int32_t sessions = store->getInt(kSessionsKey);
        // A stored 4 makes this session 5. Zero, a negative count or INT32_MAX gives 1, which also
        // avoids overflow.
        sessionNumber_ = sessions > 0 && sessions < INT32_MAX ? sessions + 1 : 1;
    }
    if (context_.idSeed) {
        uint64_t seed = mix(*context_.idSeed);
        // The install id depends on the seed alone, so it is the same for each session of that
        // seed.
        if (installId_.empty()) installId_ = uuidText(mix(seed), mix(seed + 1));
        // Mixing in the session number gives each session its own ids, while a repeat of the same
        // session draws the same ones.
        ids_.seed(mix(hashText(installId_) ^ mix(uint64_t(sessionNumber_)) ^ seed));
    } else {
        std::random_device random;
        ids_.seed((uint64_t(random()) << 32) ^ random());
        if (installId_.empty()) installId_ = newId();
    }
    sessionId_ = newId();
}

AnalyticsSdk::~AnalyticsSdk() {
    // Join first: a running continuation may still be calling into us.
    worker_->stop();
    AnalyticsSdk* self = this;
    // Clears the pointer only if it still names this SDK; one made current since then stays.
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
    // The job may capture this because the destructor joins the worker before any member goes. If
    // the post is refused, nothing here completes the task.
    if (!worker_->post([this, task] { runCheck(task); }))
        Log::debug("Analytics SDK: dependency check not started, the SDK is shutting down");
    return task;
}

void AnalyticsSdk::runCheck(const DependencyTask& task) {
    // Works on a copy, so the mutex is not held during the sleep.
    auto s = settings();
    // A sleep cut short by shutdown leaves the task neither completed nor faulted.
    if (s.checkLatency.count() > 0 && !worker_->sleepFor(s.checkLatency)) return;
    if (s.checkThrows) {
        task.fault(kCheckFailureText);
        return;
    }
    task.complete(s.checkStatus);
}

std::string AnalyticsSdk::newId() {
    // Two statements fix the order of the draws, which argument evaluation would not; seeded runs
    // depend on it.
    uint64_t hi = ids_();
    uint64_t lo = ids_();
    return uuidText(hi, lo);
}

std::chrono::system_clock::time_point AnalyticsSdk::now() const {
    return context_.clock ? context_.clock() : std::chrono::system_clock::now();
}

void AnalyticsSdk::setCollectionEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    collection_ = enabled;
    // Only the first switch settles the fate of held events; if it enables collection before
    // consent, they wait for setConsentGiven.
    if (collectionSwitched_) return;
    collectionSwitched_ = true;
    if (!enabled) dropHeld();
    else if (consent_) writeHeld();
}

void AnalyticsSdk::setConsentGiven() {
    std::lock_guard lock(mutex_);
    if (consent_) return;
    consent_ = true;
    if (PreferencesStore* store = context_.store) {
        if (store->getString(kInstallIdKey) != installId_) store->setString(kInstallIdKey, installId_);
        // Saved only with consent; the next run's constructor counts on from it.
        store->setInt(kSessionsKey, sessionNumber_);
    }
    if (collectionSwitched_ && collection_) writeHeld();
}

bool AnalyticsSdk::consentGiven() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

void AnalyticsSdk::logEvent(std::string_view name, const EventParams& params) {
    // Read before locking, so the context's clock function does not run under the mutex.
    auto ts = now();
    std::lock_guard lock(mutex_);
    takeOutcomes();  // keeps what the writer reports from piling up
    if (settings_.logEventThrows) {
        // Recorded before the throw, so handed() shows the failed event too.
        record(name);
        throw AnalyticsError(kLogEventFailureText);
    }
    if (!collectionSwitched_ || !consent_) {
        // Past 1000 held events a new one is still recorded, but it is not kept for writing.
        bool hold = held_.size() < kMaxHeld;
        uint64_t id = record(name, hold);
        if (hold) held_.push_back({id, std::string(name), params, ts});
        return;
    }
    uint64_t id = record(name);
    if (collection_) send({id, std::string(name), params, ts});
}

uint64_t AnalyticsSdk::record(std::string_view name, bool held) {
    // Drops the older half at once, and handedFront_ moves by the same amount so the remaining ids
    // stay valid. After the first trim the front is 50000, and the next event gets 50000 + 50001 -
    // 1 = 100000.
    if (handed_.size() >= kMaxHanded) {
        handed_.erase(handed_.begin(), handed_.begin() + kMaxHanded / 2);
        handedFront_ += kMaxHanded / 2;
    }
    handed_.push_back({std::string(name), false, held});
    return handedFront_ + handed_.size() - 1;
}

// Marked written once the writer reports the line appended.
void AnalyticsSdk::send(const HeldEvent& e) {
    if (!writer_) return;
    using nlohmann::ordered_json;
    // The ordered type keeps keys in insertion order, so the assignments below set the order on
    // the line.
    ordered_json line;
    // Uses the event's own time, and its first ten characters are the day given to the writer. An
    // event held past midnight thus keeps its own day.
    std::string ts = utcTimestamp(e.ts);
    line["schema"] = kSchemaVersion;
    line["event_id"] = newId();
    line["install_id"] = installId_;
    line["session_id"] = sessionId_;
    line["ts"] = ts;
    // Counted here and not in logEvent, so events that are never sent leave no gaps.
    line["seq"] = ++seq_;
    line["app_version"] = context_.appVersion;
    line["platform"] = context_.platform;
    line["name"] = e.name;
    ordered_json params = ordered_json::object();
    for (auto& p : e.params.items())
        std::visit([&](const auto& v) { params[p.key] = v; }, p.value);
    line["params"] = std::move(params);
    // Names and texts are scene data: never let bad UTF-8 throw here.
    writer_->push(e.id, line.dump(-1, ' ', false, ordered_json::error_handler_t::replace), ts.substr(0, 10));
}

void AnalyticsSdk::writeHeld() {
    // send only queues the lines, so the entries read neither held nor written until the outcomes
    // arrive.
    for (auto& e : held_) send(e);
    dropHeld();
}

void AnalyticsSdk::dropHeld() {
    for (auto& e : handed_) e.held = false;
    held_.clear();
}

void AnalyticsSdk::takeOutcomes() {
    if (!writer_) return;
    // Outcomes can arrive after their entry was trimmed or cleared. Testing against the front
    // first also keeps the unsigned subtraction from wrapping.
    for (auto& o : writer_->takeOutcomes())
        if (o.id >= handedFront_ && o.id - handedFront_ < handed_.size()) handed_[o.id - handedFront_].written = o.written;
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
    // Moves past every id given so far, so late outcomes cannot mark newer events.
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
    // Once a wait has timed out, later frames only poll without waiting; the full wait returns
    // after the writer is found idle.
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

std::filesystem::path AnalyticsSdk::eventsPath() const {
    if (eventsDir_.empty()) return {};
    return eventsDir_ / EventsWriter::fileName(utcTimestamp(now()).substr(0, 10));
}

// The worker first: its continuations may send held events.
bool AnalyticsSdk::waitIdle(std::chrono::milliseconds timeout) {
    // Each wait gets the full timeout, so the call can take up to twice that long.
    return worker_->waitIdle(timeout) && (!writer_ || writer_->waitIdle(timeout));
}

void AnalyticsSdk::setBeforeAppend(std::function<void()> hook) {
    if (writer_) writer_->setBeforeAppend(std::move(hook));
}

}  // namespace tp::analytics
