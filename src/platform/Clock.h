#pragma once
#include <algorithm>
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
    DateTimeClock() = default;
    // Headless runs: the date moves with the frame clock from a fixed start,
    // so a scenario sees the same date and the same hours pass however fast
    // and whenever it runs.
    explicit DateTimeClock(const Clock* follow, TimePoint start = headlessStart())
        : follow_(follow), start_(start), followStart_(follow ? follow->now() : 0) {}
    // Monday 5 January 2026, 12:00 UTC: the same date in nearly every time zone.
    static TimePoint headlessStart() {
        using namespace std::chrono;
        return time_point_cast<system_clock::duration>(sys_days{year{2026} / January / 5} + hours{12});
    }
    virtual ~DateTimeClock() = default;
    virtual TimePoint now() const {
        if (!follow_) return std::chrono::system_clock::now() + shift_;
        auto elapsed = std::chrono::duration<double>(follow_->now() - followStart_);
        return start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed) + shift_;
    }
    // The shift saturates at kMaxShift either way: the clock's nanosecond
    // time points would overflow not far beyond it.
    static constexpr std::chrono::seconds kMaxShift{std::chrono::hours(24 * 365 * 150)};
    void shift(std::chrono::seconds by) {
        auto total = std::clamp(by, -kMaxShift, kMaxShift) + shift_;
        shift_ = std::clamp(total, -kMaxShift, kMaxShift);
    }
    std::chrono::seconds shifted() const { return shift_; }

private:
    const Clock* follow_ = nullptr;
    TimePoint start_{};
    double followStart_ = 0;
    std::chrono::seconds shift_{0};
};

}  // namespace tp
