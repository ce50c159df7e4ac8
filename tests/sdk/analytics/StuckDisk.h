#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Stands for a disk that takes nothing until it is unstuck: its hook, run by
// the events writer before each append, blocks until then. Shared with the
// hook, so a writer left behind at shutdown can still finish with it.
class StuckDisk {
public:
    ~StuckDisk() { unstick(); }

    std::function<void()> hook() const {
        return [g = gate_] {
            std::unique_lock lock(g->mutex);
            ++g->entered;
            g->changed.notify_all();
            g->changed.wait(lock, [&] { return g->open; });
        };
    }
    // Whether the writer has reached its n-th append.
    bool waitForAppend(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        std::unique_lock lock(gate_->mutex);
        return gate_->changed.wait_for(lock, timeout, [&] { return gate_->entered >= n; });
    }
    void unstick() {
        std::lock_guard lock(gate_->mutex);
        gate_->open = true;
        gate_->changed.notify_all();
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int entered = 0;
        bool open = false;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};
