/*
 * Queues event lines in memory and appends them to one file per day from a writer thread. push
 * adds a line under the mutex and wakes run, which takes lines from the front, releases the mutex
 * for the file work in append, then records an outcome. append opens the file when the day changes
 * and undoes a short write; a run of failures gives one warning and a count. The writer and its
 * thread both hold State by shared_ptr, so the destructor can give up on a stuck thread and detach
 * it.
 */
#include "sdk/analytics/EventsWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/Log.h"

namespace tp::analytics {
namespace {

// Where the last whole line ends: just past the last newline, 0 if none. Read
// backwards in blocks, so a torn tail of any size costs no memory.
off_t endOfLastLine(int fd, off_t size) {
    // A file of 70000 bytes is read as bytes 4464 to 69999 first, then 0 to 4463. The scan stops
    // at the last newline: one at offset 99 gives 100.
    char block[65536];
    off_t end = size;
    while (end > 0) {
        off_t from = end > off_t(sizeof block) ? end - off_t(sizeof block) : 0;
        ssize_t got = pread(fd, block, size_t(end - from), from);
        if (got <= 0) return size;  // unreadable: leave it as it is
        for (ssize_t i = got - 1; i >= 0; --i)
            if (block[i] == '\n') return from + i + 1;
        end = from;
    }
    return 0;
}

// Returns how many bytes went out, which is less than size when an error or a zero write ends the
// loop. An interrupted write is tried again, and a partial one goes on from where it stopped.
long writeAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return long(done);
}

}  // namespace

struct EventsWriter::State {
    explicit State(std::filesystem::path d) : dir(std::move(d)) {}

    struct Line {
        uint64_t id = 0;
        std::string text;
        std::string day;
    };

    const std::filesystem::path dir;

    std::mutex mutex;
    std::condition_variable wake;  // a line queued, or stopping
    std::condition_variable idle;  // nothing queued and nothing being written
    std::deque<Line> queue;
    size_t queuedBytes = 0;
    // Set while a line has left the queue but its append is not over, so an empty queue alone does
    // not mean idle.
    bool busy = false;
    bool stopping = false;
    std::atomic<bool> abandoned{false};  // shutdown gave up on a stuck disk: write nothing more
    bool dropping = false;
    uint64_t dropped = 0;
    std::vector<Outcome> outcomes;
    std::function<void()> beforeAppend;
    WriteHook write;

    // The writer thread's own.
    int fd = -1;
    std::string openDay;
    std::filesystem::path file;
    bool failed = false;         // one warning per run of failures
    uint64_t failedEvents = 0;   // events lost in that run, told when writing works again
    bool refused = false;        // not a regular file: no more tries

    bool append(const Line& line, const WriteHook& hook);
    bool open(const std::string& day);
    void close();
    void fail(const std::string& what, int error);
};

void EventsWriter::State::fail(const std::string& what, int error) {
    if (!failed)
        Log::warning("Analytics SDK: could not " + what + " " + file.string() + ": " + std::strerror(error) +
                     "; events are dropped until it can be written again");
    failed = true;
}

bool EventsWriter::State::append(const Line& line, const WriteHook& hook) {
    if ((fd < 0 || openDay != line.day) && !open(line.day)) {
        // A refused file has had its own warning, so its lines stay out of the count that the
        // recovery message reports.
        if (!refused) ++failedEvents;
        return false;
    }
    std::string text = line.text + "\n";
    struct stat st {};
    // The size before the write is where a cut-short line is taken back to: with 100 bytes in the
    // file and 10 of a 41-byte line written, the file is truncated to 100 again.
    off_t before = fstat(fd, &st) == 0 ? st.st_size : -1;
    // Cleared so that a short count without an error code is reported as a full disk, not with a
    // stale errno from an earlier call.
    errno = 0;
    long wrote = hook ? hook(fd, text.data(), text.size()) : writeAll(fd, text.data(), text.size());
    if (wrote != long(text.size())) {
        int error = errno ? errno : ENOSPC;
        // Half a line would spoil the file for every reader: take it back.
        if (wrote > 0 && before >= 0 && ftruncate(fd, before) != 0) close();  // cut at the next open
        fail("write", error);
        ++failedEvents;
        return false;
    }
    if (failedEvents > 0)
        Log::warning("Analytics SDK: writing events again; " + std::to_string(failedEvents) +
                     " event(s) were dropped while " + file.string() + " could not be written");
    failed = false;
    failedEvents = 0;
    return true;
}

bool EventsWriter::State::open(const std::string& day) {
    close();
    if (refused) return false;
    file = dir / fileName(day);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // O_RDWR because endOfLastLine reads the file back; O_APPEND puts each write at the current
    // end, also after a truncation; O_NOFOLLOW makes a symbolic link fail with ELOOP. The type
    // check then uses fstat on the open descriptor, so it looks at the very file that would be
    // written.
    int f = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    std::string refusal;
    if (f < 0 && errno == ELOOP) refusal = "it is a symbolic link";
    else if (f < 0 && errno == EISDIR) refusal = "it is not a regular file";
    else if (f >= 0 && (fstat(f, &st) != 0 || !S_ISREG(st.st_mode))) refusal = "it is not a regular file";
    if (!refusal.empty()) {
        if (f >= 0) ::close(f);
        Log::warning("Analytics SDK: not writing events to " + file.string() + ": " + refusal);
        refused = true;
        return false;
    }
    if (f < 0) {
        fail("open", errno);
        return false;
    }
    off_t whole = endOfLastLine(f, st.st_size);
    if (whole < st.st_size) {
        if (ftruncate(f, whole) != 0) {
            fail("cut the torn last line of", errno);
            ::close(f);
            return false;
        }
        Log::warning("Analytics SDK: cut off a torn last line (" + std::to_string(st.st_size - whole) +
                     " bytes) at the end of " + file.string());
    }
    fd = f;
    openDay = day;
    return true;
}

void EventsWriter::State::close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    openDay.clear();
}

EventsWriter::EventsWriter(std::filesystem::path dir, std::chrono::milliseconds shutdownLimit)
    : state_(std::make_shared<State>(std::move(dir))), shutdownLimit_(shutdownLimit), thread_(run, state_) {}

EventsWriter::~EventsWriter() {
    size_t lost = 0;
    {
        std::unique_lock lock(state_->mutex);
        state_->stopping = true;
        state_->wake.notify_all();
        auto& s = *state_;
        // A timeout means a line is queued or in work, so lost is at least 1. Zero therefore means
        // the queue has drained and run will leave its loop, so the join can return.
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
        // Stopping alone does not end the loop: the lines still queued are written first.
        if (s.abandoned || s.queue.empty()) break;
        State::Line line = std::move(s.queue.front());
        s.queue.pop_front();
        s.queuedBytes -= line.text.size();
        s.busy = true;
        auto hook = s.beforeAppend;
        auto write = s.write;
        lock.unlock();
        if (hook) hook();
        // abandoned is read again after the hook, since shutdown may have given up meanwhile.
        bool written = !s.abandoned && s.append(line, write);
        lock.lock();
        s.busy = false;
        // Recorded before idle is signalled, so a caller that returns from waitIdle finds it in
        // takeOutcomes.
        s.outcomes.push_back({line.id, written});
        if (s.queue.empty()) s.idle.notify_all();
    }
    // A run of failures that lasts to the end has no later success to report it, so its count is
    // told here.
    bool unreported = s.failedEvents > 0;
    uint64_t lostWhileFailing = s.failedEvents;
    lock.unlock();
    if (unreported && !s.abandoned)
        Log::warning("Analytics SDK: " + std::to_string(lostWhileFailing) + " event(s) were dropped while " +
                     s.file.string() + " could not be written");
    s.close();
}

bool EventsWriter::push(uint64_t id, std::string line, std::string day) {
    State& s = *state_;
    size_t size = line.size();
    bool queued = false;
    bool startsDropping = false;
    uint64_t droppedBefore = 0;
    size_t waiting = 0;
    {
        std::lock_guard lock(s.mutex);
        if (s.stopping) return false;
        // Dropping ends only on a push that finds both measures at half their limit or less: after
        // a stop at 10000 lines, pushes are refused until 5000 or fewer wait. The gap keeps the
        // two warnings from alternating around the limit.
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
            s.queue.push_back({id, std::move(line), std::move(day)});
            s.queuedBytes += size;
            queued = true;
        }
    }
    // Both warnings are logged after the lock is released, so logging holds up neither the writer
    // nor other callers.
    if (droppedBefore > 0)
        Log::warning("Analytics SDK: writing events again; " + std::to_string(droppedBefore) +
                     " event(s) were dropped while the events file was behind");
    if (startsDropping)
        Log::warning("Analytics SDK: the events file is not keeping up (" + std::to_string(waiting) +
                     " events waiting); new events are dropped until it catches up");
    if (queued) s.wake.notify_one();
    return queued;
}

// Lines refused by push have no outcome here; its false return has already told the caller.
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

void EventsWriter::setWrite(WriteHook hook) {
    std::lock_guard lock(state_->mutex);
    state_->write = std::move(hook);
}

}  // namespace tp::analytics
