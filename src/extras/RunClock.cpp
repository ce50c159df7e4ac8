/*
 * Counts the physics steps of a run, from the moment the player gets control until the vehicle is
 * parked. The first frame gathers the intros and parking points; after that onFixedStep moves the
 * clock from waiting to running to finished, and finished is final. A failure is only noted in a
 * flag and does not stop the count.
 */
#include "extras/RunClock.h"

#include "level/Manager.h"
#include "level/ParkingPoint.h"
#include "level/TimeLineEvents.h"
#include "level/Timer.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/World.h"
#include "platform/physics/Body.h"

namespace trailpark {

void RunClock::onFirstFrame() {
    for (auto* events : runtime().world().findAll<TimeLineEvents>(true))
        if (!events->CompleteTimeline && !events->MidTimeline) intros_.push_back(events->ref<TimeLineEvents>());
    for (auto* point : runtime().world().findAll<ParkingPoint>(true)) parkingPoints_.push_back(point->ref<ParkingPoint>());
    if (auto* manager = Manager::Instance.get()) {
        // The call holds a ref instead of this, so it does nothing once the clock is gone.
        auto self = ref<RunClock>();
        manager->OnLevelFailed.addCall([self] {
            if (auto* clock = self.get()) clock->failed = true;
        });
    }
}

bool RunClock::shouldStart() {
    auto* manager = Manager::Instance.get();
    if (!manager) return false;
    if (!intros_.empty()) {
        bool playing = false;
        for (auto& intro : intros_)
            if (auto* i = intro.get(); i && i->object().shownInTree()) playing = true;
        if (playing) introSeen_ = true;
        // An intro must have been seen playing first; otherwise a step before it appears would
        // count as its end.
        return introSeen_ && !playing;
    }
    auto* vehicle = manager->Player.get();
    if (!vehicle) return false;
    auto* body = vehicle->findComponent<tp::Body>();
    // Without intros, the run waits while the vehicle's body is kinematic.
    return !body || !body->kinematic;
}

bool RunClock::parked() const {
    for (auto& point : parkingPoints_)
        if (auto* p = point.get(); p && p->Parked) return true;
    auto* manager = Manager::Instance.get();
    return manager && manager->check;
}

void RunClock::finish() {
    // Parking before the start therefore finishes nothing.
    if (!running) return;
    running = false;
    finished = true;
}

void RunClock::onFixedStep() {
    if (finished) return;
    if (auto* timer = Timer::instance.get(); timer && timer->onetime) failed = true;
    if (!running) {
        if (!shouldStart()) return;
        running = true;
        steps = 0;
        // The starting step is step 0. Started on step 100 and parked on step 150, the clock reads
        // 49, as the parking step is not counted either.
        return;
    }
    if (parked()) {
        finish();
        return;
    }
    ++steps;
}

void RunClock::describe(tp::TypeBuilder<RunClock>& t) {
    t.state("running", &RunClock::running)
        .state("finished", &RunClock::finished)
        .state("failed", &RunClock::failed)
        .state("steps", &RunClock::steps);
}

}  // namespace trailpark
