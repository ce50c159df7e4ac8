#pragma once
#include <coroutine>
#include <cstdint>

namespace tp {

struct TimeState;
using RoutineId = uint64_t;

// A timed sequence: a C++20 coroutine the engine resumes. Write it as a
// member function returning Routine and start it with startSequence.
class Routine {
public:
    enum class WaitKind { None, NextFrame, Scaled, Realtime };

    struct promise_type {
        const TimeState* time = nullptr;  // set by the scheduler that runs it
        WaitKind wait = WaitKind::None;
        double wakeAt = 0;       // scaled or real time, by wait
        uint64_t frameAfter = 0;  // resume in a frame later than this one

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }
    explicit operator bool() const { return bool(handle_); }

private:
    Handle handle_;
};

// co_await WaitScaled{2}: scaled time; frozen while the time scale is 0.
struct WaitScaled {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitReal{4}: real time; runs on under time scale 0.
struct WaitReal {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace tp
