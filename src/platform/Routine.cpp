/*
 * Each await_suspend notes in the coroutine's promise what it waits for, and the scheduler reads
 * it from there; nothing here resumes a sequence. The awaiters read the promise's time pointer, so
 * it must be set before the body first runs.
 */
#include "platform/Routine.h"

#include <cstdlib>

#include "platform/Log.h"
#include "platform/Time.h"

namespace tp {

void Routine::promise_type::unhandled_exception() {
    // No exceptions cross component calls; one escaping a sequence is a bug.
    Log::error("an exception escaped a timed sequence");
    std::abort();
}

void WaitScaled::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::Scaled;
    p.wakeAt = p.time->time + seconds;
    // Holds even a wait of 0 seconds to a later frame.
    p.frameAfter = p.time->frameCount;
}

void WaitReal::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::Realtime;
    p.wakeAt = p.time->realTime + seconds;
    p.frameAfter = p.time->frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::NextFrame;
    p.frameAfter = p.time->frameCount;
}

}  // namespace tp
