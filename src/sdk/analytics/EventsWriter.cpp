#include "sdk/analytics/EventsWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "platform/Log.h"

namespace tp::analytics {
namespace {
// A run that died mid-line left a fragment when the file does not end in a newline.
bool endsWithNewline(int fd, off_t size) {
    char last = '\n';
    return size == 0 || pread(fd, &last, 1, size - 1) != 1 || last == '\n';
}
}  // namespace

struct EventsWriter::State {
    explicit State(std::filesystem::path f) : file(std::move(f)) {}

    struct Line {
        uint64_t id = 0;
        std::string name;
        double t = 0;
    };

    const std::filesystem::path file;

    std::mutex mutex;
    std::condition_variable wake;  // a line queued, or stopping
    std::condition_variable idle;  // nothing queued and nothing being written
    std::deque<Line> queue;
    size_t queuedBytes = 0;
    bool busy = false;
    bool stopping = false;
    std::atomic<bool> abandoned{false};  // shutdown gave up on a stuck disk: write nothing more
    bool dropping = false;
    uint64_t dropped = 0;
    std::vector<Outcome> outcomes;
    std::function<void()> beforeAppend;

    // The writer thread's own.
    std::FILE* out = nullptr;
    uint64_t seq = 0;
    bool failed = false;   // one warning per run of failures
    bool refused = false;  // not a regular file: no more tries

    bool append(const Line& line);
    bool open();
    void close();
};

bool EventsWriter::State::append(const Line& line) {
    if (!out && !open()) return false;
    // Names are scene data: escape them, and never let bad UTF-8 throw here.
    std::string quoted =
        nlohmann::json(line.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    char head[64];
    std::snprintf(head, sizeof head, "{\"seq\":%llu,\"t\":%.3f,\"name\":", static_cast<unsigned long long>(seq + 1), line.t);
    std::string text = head + quoted + "}\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
    if (!ok) {
        if (!failed) Log::warning("Analytics SDK: could not write " + file.string() + ": " + std::strerror(errno));
        failed = true;
        close();  // reopened for the next event
        return false;
    }
    failed = false;
    ++seq;
    return true;
}

bool EventsWriter::State::open() {
    if (refused) return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    std::string refusal;
    if (fd < 0 && errno == ELOOP) refusal = "it is a symbolic link";
    else if (fd < 0 && errno == EISDIR) refusal = "it is not a regular file";
    else if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) refusal = "it is not a regular file";
    if (!refusal.empty()) {
        if (fd >= 0) ::close(fd);
        Log::warning("Analytics SDK: not writing events to " + file.string() + ": " + refusal);
        refused = true;
        return false;
    }
    if (fd < 0) {
        if (!failed) Log::warning("Analytics SDK: could not open " + file.string() + ": " + std::strerror(errno));
        failed = true;
        return false;
    }
    bool needsNewline = !endsWithNewline(fd, st.st_size);
    out = fdopen(fd, "ab");
    if (!out) {
        ::close(fd);
        return false;
    }
    if (needsNewline && (std::fputc('\n', out) == EOF || std::fflush(out) != 0)) {
        close();
        return false;
    }
    return true;
}

void EventsWriter::State::close() {
    if (out) std::fclose(out);
    out = nullptr;
}

EventsWriter::EventsWriter(std::filesystem::path file, std::chrono::milliseconds shutdownLimit)
    : state_(std::make_shared<State>(std::move(file))), shutdownLimit_(shutdownLimit), thread_(run, state_) {}

EventsWriter::~EventsWriter() {
    size_t lost = 0;
    {
        std::unique_lock lock(state_->mutex);
        state_->stopping = true;
        state_->wake.notify_all();
        auto& s = *state_;
        if (!s.idle.wait_for(lock, shutdownLimit_, [&] { return s.queue.empty() && !s.busy; })) {
            s.abandoned = true;
            lost = s.queue.size() + (s.busy ? 1 : 0);
            s.queue.clear();
        }
    }
    if (lost == 0) {
        thread_.join();
        return;
    }
    thread_.detach();
    Log::warning("Analytics SDK: the events file took nothing for " + std::to_string(shutdownLimit_.count()) +
                 " ms at shutdown; up to " + std::to_string(lost) + " event(s) not written");
}

void EventsWriter::run(std::shared_ptr<State> state) {
    State& s = *state;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
        if (s.abandoned || s.queue.empty()) break;
        State::Line line = std::move(s.queue.front());
        s.queue.pop_front();
        s.queuedBytes -= line.name.size();
        s.busy = true;
        auto hook = s.beforeAppend;
        lock.unlock();
        if (hook) hook();
        bool written = !s.abandoned && s.append(line);
        lock.lock();
        s.busy = false;
        s.outcomes.push_back({line.id, written});
        if (s.queue.empty()) s.idle.notify_all();
    }
    lock.unlock();
    s.close();
}

bool EventsWriter::push(uint64_t id, std::string name, double t) {
    State& s = *state_;
    size_t size = name.size();
    bool queued = false;
    bool startsDropping = false;
    uint64_t droppedBefore = 0;
    size_t waiting = 0;
    {
        std::lock_guard lock(s.mutex);
        if (s.stopping) return false;
        if (s.dropping && s.queue.size() <= kMaxQueuedLines / 2 && s.queuedBytes <= kMaxQueuedBytes / 2) {
            s.dropping = false;
            droppedBefore = s.dropped;
            s.dropped = 0;
        }
        // One line, however long, always fits an empty queue.
        bool full = !s.queue.empty() && (s.queue.size() >= kMaxQueuedLines || s.queuedBytes + size > kMaxQueuedBytes);
        if (s.dropping || full) {
            startsDropping = !s.dropping;
            s.dropping = true;
            ++s.dropped;
            waiting = s.queue.size();
        } else {
            s.queue.push_back({id, std::move(name), t});
            s.queuedBytes += size;
            queued = true;
        }
    }
    if (droppedBefore > 0)
        Log::warning("Analytics SDK: writing events again; " + std::to_string(droppedBefore) +
                     " event(s) were dropped while the events file was behind");
    if (startsDropping)
        Log::warning("Analytics SDK: the events file is not keeping up (" + std::to_string(waiting) +
                     " events waiting); new events are dropped until it catches up");
    if (queued) s.wake.notify_one();
    return queued;
}

std::vector<EventsWriter::Outcome> EventsWriter::takeOutcomes() {
    std::lock_guard lock(state_->mutex);
    return std::exchange(state_->outcomes, {});
}

bool EventsWriter::waitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    auto& s = *state_;
    return s.idle.wait_for(lock, timeout, [&] { return s.queue.empty() && !s.busy; });
}

void EventsWriter::setBeforeAppend(std::function<void()> hook) {
    std::lock_guard lock(state_->mutex);
    state_->beforeAppend = std::move(hook);
}

}  // namespace tp::analytics
