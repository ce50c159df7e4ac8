#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/analytics/CheckResult.h"

namespace tp::analytics {

class AnalyticsWorker;

// What the SDK raises: a failed check read through result(), or an injected
// failure in logEvent.
class AnalyticsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The pending result of checkDependencies. A cheap shared handle:
// copies see the same outcome. A default-constructed task is empty and never
// completes.
class DependencyTask {
public:
    using Continuation = std::function<void(const DependencyTask&)>;

    DependencyTask() = default;

    bool valid() const { return state_ != nullptr; }
    bool completed() const;
    // The check itself raised; result() rethrows its message.
    bool faulted() const;
    // The status once completed. Throws AnalyticsError when the check faulted,
    // std::logic_error when read before completion (it never blocks).
    CheckResult result() const;
    // The check's exception text when faulted, else empty.
    std::string errorText() const;

    // Runs fn on the SDK's worker thread once the check completes (at once,
    // queued, if it already has). Never runs on the calling thread. Dropped
    // if the SDK shuts down first.
    void then(Continuation fn) const;

private:
    friend class AnalyticsSdk;

    struct State {
        std::mutex mutex;
        bool completed = false;
        bool faulted = false;
        CheckResult status = CheckResult::Other;
        std::string error;
        std::vector<Continuation> continuations;
        std::weak_ptr<AnalyticsWorker> worker;
    };

    explicit DependencyTask(std::weak_ptr<AnalyticsWorker> worker);
    void complete(CheckResult status) const;
    void fault(std::string error) const;
    void finish(bool faulted, CheckResult status, std::string error) const;
    void schedule(Continuation fn) const;

    std::shared_ptr<State> state_;
};

}  // namespace tp::analytics
