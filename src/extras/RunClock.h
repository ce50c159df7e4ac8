#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

class ParkingPoint;
class TimeLineEvents;

// The time of one play of a level, from the end of the intro cutscene to the
// moment the vehicle has parked, counted in physics steps so the best times
// and the ghost share one clock and a headless run repeats it exactly.
// A level without an intro starts the clock when the vehicle first drives.
class RunClock : public tp::Component {
public:
    bool running = false;
    bool finished = false;  // parked (or completed): the time stands
    bool failed = false;    // a fall, water, or the countdown ran out
    int steps = 0;          // physics steps since the start

    static constexpr float kStepSeconds = 0.02f;
    float seconds() const { return float(steps) * kStepSeconds; }
    int milliseconds() const { return steps * 20; }
    // A time that may stand as a record: the clock ran and stopped at parking.
    bool counts() const { return finished && !failed; }

    // The level is over: the time stands where it is (a completion in the
    // same frame as the parking comes before the next step sees it).
    void finish();

    void onFirstFrame() override;
    void onFixedStep() override;

    static void describe(tp::TypeBuilder<RunClock>& t);

private:
    bool shouldStart();
    bool parked() const;
    std::vector<tp::Ref<TimeLineEvents>> intros_;
    std::vector<tp::Ref<ParkingPoint>> parkingPoints_;
    bool introSeen_ = false;
};

}  // namespace trailpark
