#include "platform/analytics/AnalyticsSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/analytics/AnalyticsWorker.h"

namespace tp::analytics {
namespace {
// The record is for tests and scenarios; bounded so a soak run stays small.
constexpr size_t kMaxHanded = 100000;
// Events before collection is switched are few (the start of a run); a
// collection that never comes on must not grow the hold without end.
constexpr size_t kMaxHeld = 1000;

// A run that died mid-line left a fragment when the file does not end in a newline.
bool endsWithNewline(int fd, off_t size) {
    char last = '\n';
    return size == 0 || pread(fd, &last, 1, size - 1) != 1 || last == '\n';
}
}  // namespace

std::atomic<AnalyticsSdk*> AnalyticsSdk::current_{nullptr};

AnalyticsSdk::AnalyticsSdk(std::filesystem::path dataDir, AnalyticsSdkSettings settings)
    : dataDir_(std::move(dataDir)),
      started_(std::chrono::steady_clock::now()),
      settings_(settings),
      worker_(std::make_shared<AnalyticsWorker>()) {
    worker_->setHeld(settings.settleEachFrame);
}

AnalyticsSdk::~AnalyticsSdk() {
    // Join first: a running continuation may still be calling into us.
    worker_->stop();
    AnalyticsSdk* self = this;
    current_.compare_exchange_strong(self, nullptr);
    std::lock_guard lock(mutex_);
    closeFile();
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
    if (settings_.logEventThrows) {
        record(name, false);
        throw AnalyticsError(kLogEventFailureText);
    }
    if (!collectionSwitched_) {
        bool hold = held_.size() < kMaxHeld;
        if (hold) held_.push_back({std::string(name), secondsSinceStart()});
        record(name, false, hold);
        return;
    }
    bool written = collection_ && writeLine(name, secondsSinceStart());
    record(name, written);
}

void AnalyticsSdk::record(std::string_view name, bool written, bool held) {
    if (handed_.size() >= kMaxHanded) handed_.erase(handed_.begin(), handed_.begin() + kMaxHanded / 2);
    handed_.push_back({std::string(name), written, held});
}

// The held events are the last entries marked held in the record, in the
// same order (older ones may have been trimmed from the record's front).
void AnalyticsSdk::writeHeld() {
    std::vector<bool> written;
    written.reserve(held_.size());
    for (auto& e : held_) written.push_back(writeLine(e.name, e.t));
    size_t i = written.size();
    for (auto it = handed_.rbegin(); it != handed_.rend() && i > 0; ++it)
        if (it->held) it->written = written[--i];
}

double AnalyticsSdk::secondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

bool AnalyticsSdk::writeLine(std::string_view name, double t) {
    if (!file_ && !openFile()) return false;
    // Names are scene data: escape them, and never let bad UTF-8 throw here.
    std::string quoted =
        nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    char head[64];
    std::snprintf(head, sizeof head, "{\"seq\":%llu,\"t\":%.3f,\"name\":", static_cast<unsigned long long>(seq_ + 1), t);
    std::string line = head + quoted + "}\n";
    // One write and a flush per line: a crash cuts at most this line.
    bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fflush(file_) == 0;
    if (!ok) {
        if (!writeFailed_)
            Log::warning("Analytics SDK: could not write " + eventsPath().string() + ": " + std::strerror(errno));
        writeFailed_ = true;
        closeFile();  // reopened on the next event
        return false;
    }
    writeFailed_ = false;
    ++seq_;
    return true;
}

// The sink must be a plain file of our own: a FIFO or a device would block
// the open (under the mutex the main thread logs through) or swallow events,
// and a link would append them anywhere. Such a sink is refused once per run.
bool AnalyticsSdk::openFile() {
    if (dataDir_.empty() || sinkRefused_) return false;
    auto path = eventsPath();
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    std::string refusal;
    if (fd < 0 && errno == ELOOP) refusal = "it is a symbolic link";
    else if (fd < 0 && errno == EISDIR) refusal = "it is not a regular file";
    else if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) refusal = "it is not a regular file";
    if (!refusal.empty()) {
        if (fd >= 0) ::close(fd);
        Log::warning("Analytics SDK: not writing events to " + path.string() + ": " + refusal);
        sinkRefused_ = true;
        return false;
    }
    if (fd < 0) {
        if (!writeFailed_) Log::warning("Analytics SDK: could not open " + path.string() + ": " + std::strerror(errno));
        writeFailed_ = true;
        return false;
    }
    bool needsNewline = !endsWithNewline(fd, st.st_size);
    file_ = fdopen(fd, "ab");
    if (!file_) {
        ::close(fd);
        return false;
    }
    if (needsNewline && (std::fputc('\n', file_) == EOF || std::fflush(file_) != 0)) {
        closeFile();
        return false;
    }
    return true;
}

void AnalyticsSdk::closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::vector<AnalyticsSdk::HandedEvent> AnalyticsSdk::handed() const {
    std::lock_guard lock(mutex_);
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
}

std::filesystem::path AnalyticsSdk::eventsPath() const { return dataDir_.empty() ? std::filesystem::path{} : dataDir_ / kEventsFile; }

bool AnalyticsSdk::waitIdle(std::chrono::milliseconds timeout) { return worker_->waitIdle(timeout); }

}  // namespace tp::analytics
