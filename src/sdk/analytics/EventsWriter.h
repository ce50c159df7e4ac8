#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tp::analytics {

// Appends the analytics SDK's event lines on a thread of its own: whoever
// logs an event only queues it under a short lock and never waits on the disk.
// Lines go out in the order they were queued, one file per UTC day
// (DIR/events-YYYY-MM-DD.jsonl, the day each line names), and each line lands
// whole or not at all: a write cut short (a full disk) is taken back, and a
// torn tail left by a crash is cut off when the file is next opened.
//
// A file must be a regular file of our own: a FIFO or a device would block or
// swallow events, and a link would append them anywhere. Such a file is
// refused, with one warning, for the writer's whole life.
class EventsWriter {
public:
    // A disk that cannot take this much is stuck or far behind: new events are
    // dropped (one warning) until the queue is down to half.
    static constexpr size_t kMaxQueuedLines = 10000;
    static constexpr size_t kMaxQueuedBytes = size_t(4) << 20;

    explicit EventsWriter(std::filesystem::path dir,
                          std::chrono::milliseconds shutdownLimit = std::chrono::seconds(5));
    // Writes everything queued, waiting at most shutdownLimit for the disk;
    // what a stuck disk still holds then is reported as lost and the thread is
    // left to end on its own, so quitting never hangs on it.
    ~EventsWriter();
    EventsWriter(const EventsWriter&) = delete;
    EventsWriter& operator=(const EventsWriter&) = delete;

    static std::string fileName(const std::string& day) { return "events-" + day + ".jsonl"; }

    // Queues one line (without its newline) for the file of day (YYYY-MM-DD).
    // id is the caller's, given back in the outcome. False when it was dropped.
    bool push(uint64_t id, std::string line, std::string day);

    // Whether each event tried since the last call reached the file, in order.
    struct Outcome {
        uint64_t id = 0;
        bool written = false;
    };
    std::vector<Outcome> takeOutcomes();

    // Waits until every event queued so far has been tried (zero: just asks).
    bool waitIdle(std::chrono::milliseconds timeout);

    // Tests only: runs on the writer thread before each append (a test blocks
    // in it to stand for a stuck disk). The second hook writes a line in place
    // of the disk and returns how many bytes it took (a full disk takes fewer).
    void setBeforeAppend(std::function<void()> hook);
    using WriteHook = std::function<long(int fd, const char* data, size_t size)>;
    void setWrite(WriteHook hook);

private:
    struct State;
    static void run(std::shared_ptr<State> state);

    // Shared with the thread, which may outlive us on a stuck disk.
    std::shared_ptr<State> state_;
    const std::chrono::milliseconds shutdownLimit_;
    std::thread thread_;
};

}  // namespace tp::analytics
