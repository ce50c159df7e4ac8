/*
 * Carries the outcome of a check from the code that finishes it to whoever waits for it. Copies
 * share one State, whose mutex guards the outcome and the list of waiting continuations. complete
 * and fault both go through finish, which records the outcome and passes the waiting continuations
 * to schedule; then either adds to that list or, once the outcome is in, goes to schedule
 * directly. schedule posts to the worker if it still exists.
 */
#include "sdk/analytics/DependencyTask.h"

#include "platform/Log.h"
#include "sdk/analytics/AnalyticsWorker.h"

namespace tp::analytics {

DependencyTask::DependencyTask(std::weak_ptr<AnalyticsWorker> worker) : state_(std::make_shared<State>()) {
    state_->worker = std::move(worker);
}

bool DependencyTask::completed() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->completed;
}

bool DependencyTask::faulted() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->faulted;
}

CheckResult DependencyTask::result() const {
    if (!state_) throw std::logic_error("DependencyTask::result read on an empty task");
    std::lock_guard lock(state_->mutex);
    if (!state_->completed)
        throw std::logic_error("DependencyTask::result read before the check completed; read it in then");
    if (state_->faulted) throw AnalyticsError(state_->error);
    return state_->status;
}

std::string DependencyTask::errorText() const {
    if (!state_) return {};
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

void DependencyTask::then(Continuation fn) const {
    if (!state_ || !fn) return;
    {
        // The test of completed and the push share one lock, so a continuation is either in the
        // list before finish swaps it out or sees completed set; it cannot fall between the two.
        std::lock_guard lock(state_->mutex);
        if (!state_->completed) {
            state_->continuations.push_back(std::move(fn));
            return;
        }
    }
    schedule(std::move(fn));
}

void DependencyTask::complete(CheckResult status) const { finish(false, status, {}); }

void DependencyTask::fault(std::string error) const { finish(true, CheckResult::Other, std::move(error)); }

void DependencyTask::finish(bool faulted, CheckResult status, std::string error) const {
    std::vector<Continuation> ready;
    {
        std::lock_guard lock(state_->mutex);
        // The first outcome stands: a later complete or fault changes nothing and schedules
        // nothing again.
        if (state_->completed) return;
        state_->completed = true;
        state_->faulted = faulted;
        state_->status = status;
        state_->error = std::move(error);
        ready.swap(state_->continuations);
    }
    for (auto& fn : ready) schedule(std::move(fn));
}

void DependencyTask::schedule(Continuation fn) const {
    auto worker = state_->worker.lock();
    // The job holds the task, not the worker: a task kept by the game must not
    // keep the SDK's thread alive.
    if (!worker || !worker->post([task = *this, fn = std::move(fn)] { fn(task); }))
        Log::debug("Analytics SDK: continuation dropped, the SDK has shut down");
}

}  // namespace tp::analytics
