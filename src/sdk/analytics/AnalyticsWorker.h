#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tp::analytics {

// The SDK's one background thread: runs the dependency check and every
// continuation, in the order they were posted. Jobs never run on the caller's
// thread, so the main thread never waits for the SDK.
class AnalyticsWorker {
public:
    AnalyticsWorker();
    ~AnalyticsWorker();
    AnalyticsWorker(const AnalyticsWorker&) = delete;
    AnalyticsWorker& operator=(const AnalyticsWorker&) = delete;

    // False (and the job is dropped) once the worker is stopping.
    bool post(std::function<void()> job);

    // Drops jobs not yet started, waits for the running one and joins. Must not
    // be called from a job.
    void stop();

    // For jobs that simulate latency: sleeps unless the worker stops first.
    // False when it was cut short.
    bool sleepFor(std::chrono::milliseconds duration);

    // Tests and tools only: waits until no job is queued or running.
    bool waitIdle(std::chrono::milliseconds timeout);

    // Held, jobs wait in the queue until runHeld lets them run. Headless runs
    // hold them so their work lands at one point of a frame, on every run.
    void setHeld(bool held);
    // Runs every queued job, and the jobs they post, on the worker thread and
    // returns once none is left; false when that took longer than timeout.
    bool runHeld(std::chrono::milliseconds timeout);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    bool busy_ = false;
    bool held_ = false;
    bool releasing_ = false;  // runHeld is waiting for the queue to empty
    std::thread thread_;
};

}  // namespace tp::analytics
