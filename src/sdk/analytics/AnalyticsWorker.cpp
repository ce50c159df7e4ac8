/*
 * Runs posted jobs one at a time on a single thread. post queues a job and wakes run, which takes
 * it if the queue is not held or runHeld is releasing it. The mutex guards the queue and flags;
 * wake_ signals the thread and sleepFor, while idle_ signals runHeld.
 */
#include "sdk/analytics/AnalyticsWorker.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace tp::analytics {

AnalyticsWorker::AnalyticsWorker() : thread_([this] { run(); }) {}

AnalyticsWorker::~AnalyticsWorker() { stop(); }

bool AnalyticsWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void AnalyticsWorker::stop() {
    size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        // Lets a second stop, such as the destructor's, return at once after the join.
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
        dropped = jobs_.size();
        jobs_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (dropped > 0) Log::debug("Analytics SDK: " + std::to_string(dropped) + " pending job(s) dropped at shutdown");
}

bool AnalyticsWorker::sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // wait_for returns the predicate's value, so true here means the full time passed without a
    // stop.
    return !wake_.wait_for(lock, duration, [this] { return stopping_; });
}

// Held jobs would never run while we wait: they are let go just the same.
bool AnalyticsWorker::waitIdle(std::chrono::milliseconds timeout) { return runHeld(timeout); }

void AnalyticsWorker::setHeld(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    wake_.notify_all();
}

bool AnalyticsWorker::runHeld(std::chrono::milliseconds timeout) {
    {
        std::lock_guard lock(mutex_);
        if (jobs_.empty() && !busy_) return true;
        releasing_ = true;
    }
    wake_.notify_all();
    std::unique_lock lock(mutex_);
    // Stopping also ends the wait and counts as success. Jobs posted by running jobs are waited
    // for too.
    bool idle = idle_.wait_for(lock, timeout, [this] { return stopping_ || (jobs_.empty() && !busy_); });
    // After a timeout, a held queue keeps its remaining jobs for the next release.
    releasing_ = false;
    return idle;
}

void AnalyticsWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!jobs_.empty() && (!held_ || releasing_)); });
        if (stopping_) break;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Jobs run unlocked, so they can call post or sleepFor without deadlock.
        lock.unlock();
        // A throwing continuation must not take the process down with it.
        try {
            job();
        } catch (const std::exception& e) {
            Log::error(std::string("Analytics SDK: a continuation raised an exception: ") + e.what());
        } catch (...) {
            Log::error("Analytics SDK: a continuation raised an unknown exception");
        }
        job = nullptr;  // captured state is released off the lock
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    busy_ = false;
    idle_.notify_all();
}

}  // namespace tp::analytics
