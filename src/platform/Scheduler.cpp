/*
 * Runs coroutine sequences and delayed calls against the shared clock. Starting a sequence takes
 * over its coroutine frame and runs the first step; resumeDueSequences later resumes those whose
 * wait is over. Stopping only marks an entry finished, and dropFinished destroys it once resuming_
 * is back to zero. Delayed calls wait in a separate list until runDueCalls takes out the due ones
 * and runs them by due time.
 */
#include "platform/Scheduler.h"

#include <algorithm>

#include "platform/Time.h"

namespace tp {

Scheduler::~Scheduler() {
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
}

// An empty routine gives 0, which no started sequence gets, since ids count up from 1.
RoutineId Scheduler::startSequence(const void* owner, Routine routine) {
    if (!routine) return 0;
    Routine::Handle h = routine.release();
    h.promise().time = &time_;
    // Keeps a sequence started in frame 10 from being resumed again before frame 11.
    h.promise().frameAfter = time_.frameCount;
    RoutineId id = nextSequence_++;
    sequences_.push_back({id, owner, h, false});
    // When the start returns, the first step of the sequence has been done.
    ++resuming_;
    h.resume();
    --resuming_;
    // Found again by id: the first step may have started other sequences and moved the vector's
    // storage.
    for (auto& s : sequences_)
        if (s.id == id) {
            if (h.done()) s.finished = true;
            break;
        }
    dropFinished();
    return id;
}

void Scheduler::stopSequence(RoutineId id) {
    for (auto& s : sequences_)
        if (s.id == id) s.finished = true;
    dropFinished();
}

void Scheduler::stopSequences(const void* owner) {
    bool any = false;
    for (auto& s : sequences_)
        if (s.owner == owner && !s.finished) {
            s.finished = true;
            any = true;
        }
    if (any) dropFinished();
}

int Scheduler::runningSequences(const void* owner) const {
    return int(std::count_if(sequences_.begin(), sequences_.end(),
                             [&](const Sequence& s) { return s.owner == owner && !s.finished; }));
}

int Scheduler::runningSequences() const {
    return int(std::count_if(sequences_.begin(), sequences_.end(), [](const Sequence& s) { return !s.finished; }));
}

void Scheduler::resumeDueSequences() {
    ++resuming_;
    // Sequences started during this pass lie past n and are first looked at in the next one.
    // Nothing is erased while resuming_ is above zero, so the indices hold.
    const size_t n = sequences_.size();
    for (size_t i = 0; i < n; ++i) {
        Sequence& s = sequences_[i];
        if (s.finished || !s.handle) continue;
        auto& p = s.handle.promise();
        bool ready = false;
        if (time_.frameCount > p.frameAfter) {
            switch (p.wait) {
                case Routine::WaitKind::None:
                case Routine::WaitKind::NextFrame: ready = true; break;
                case Routine::WaitKind::Scaled: ready = time_.time >= p.wakeAt - 1e-9; break;
                case Routine::WaitKind::Realtime: ready = time_.realTime >= p.wakeAt - 1e-9; break;
            }
        }
        if (!ready) continue;
        Routine::Handle h = s.handle;
        h.resume();
        // sequences_ may have grown (and moved) during the resume.
        if (h.done()) sequences_[i].finished = true;
    }
    --resuming_;
    dropFinished();
}

void Scheduler::dropFinished() {
    // A coroutine frame is never destroyed while some coroutine is executing.
    if (resuming_ > 0) return;
    std::erase_if(sequences_, [](Sequence& s) {
        if (!s.finished) return false;
        if (s.handle) s.handle.destroy();
        return true;
    });
}

void Scheduler::callLater(const void* owner, std::weak_ptr<const void> life, std::function<void()> fn, float delay) {
    calls_.push_back({owner, std::move(life), std::move(fn), time_.time + std::max(0.0f, delay)});
}

void Scheduler::cancelCallsLater(const void* owner) {
    std::erase_if(calls_, [&](const DelayedCall& c) { return c.owner == owner; });
}

void Scheduler::runDueCalls() {
    if (calls_.empty()) return;
    // Calls not yet due move to the front and stay. The due tail goes into a local list, so a
    // callback may queue more calls without disturbing the loop; one queued with zero delay waits
    // for the next pass.
    auto it = std::stable_partition(calls_.begin(), calls_.end(),
                                    [&](const DelayedCall& c) { return c.due > time_.time + 1e-9; });
    std::vector<DelayedCall> due(std::make_move_iterator(it), std::make_move_iterator(calls_.end()));
    calls_.erase(it, calls_.end());
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
    for (auto& c : due) {
        // Held for the call: it may destroy its own owner.
        auto alive = c.life.lock();
        if (alive) c.fn();
    }
}

}  // namespace tp
