#pragma once
#include <chrono>

namespace tp {

// Real time for the runtime: a steady clock in the window, a manual clock
// (fixed frame length) in headless runs and tests so they are deterministic.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;           // seconds
    virtual void frameDone() {}               // the manual clock steps here
};

class SteadyClock : public Clock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(double frameLength = 1.0 / 60.0) : frameLength(frameLength) {}
    double now() const override { return now_; }
    void frameDone() override { now_ += frameLength; }
    void advance(double seconds) { now_ += seconds; }
    double frameLength;

private:
    double now_ = 0;
};

// The local date and time, separate from the frame clock so scenarios can
// move it (daily rewards) without touching frame timing.
class DateTimeClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~DateTimeClock() = default;
    virtual TimePoint now() const { return std::chrono::system_clock::now() + shift_; }
    void shift(std::chrono::seconds by) { shift_ += by; }

private:
    std::chrono::seconds shift_{0};
};

}  // namespace tp
