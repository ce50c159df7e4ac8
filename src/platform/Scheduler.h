#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/Routine.h"

namespace tp {

struct TimeState;

// Timed sequences and delayed calls. Each belongs to an owner, known here
// only by its address and its lifetime: a call whose owner is gone is
// dropped, and the owner stops its own when it is hidden or destroyed.
// Components reach this through startSequence and callLater.
class Scheduler {
public:
    explicit Scheduler(const TimeState& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence at once up to its first wait.
    RoutineId startSequence(const void* owner, Routine routine);
    void stopSequence(RoutineId id);
    void stopSequences(const void* owner);
    int runningSequences(const void* owner) const;
    int runningSequences() const;

    // fn runs after delay scaled seconds, while owner still lives.
    void callLater(const void* owner, std::weak_ptr<const void> life, std::function<void()> fn, float delay);
    void cancelCallsLater(const void* owner);

private:
    friend class Runtime;
    friend class World;
    // The frame's two passes, in this order.
    void resumeDueSequences();
    void runDueCalls();
    // Drops finished sequences, never while one of them is running.
    void dropFinished();

    struct Sequence {
        RoutineId id;
        const void* owner;
        Routine::Handle handle;
        bool finished = false;
    };
    struct DelayedCall {
        const void* owner;
        std::weak_ptr<const void> life;
        std::function<void()> fn;
        double due;
    };

    const TimeState& time_;
    std::vector<Sequence> sequences_;
    RoutineId nextSequence_ = 1;
    int resuming_ = 0;  // depth of sequences being resumed
    std::vector<DelayedCall> calls_;
};

}  // namespace tp
