#pragma once
#include "extras/GhostTrack.h"
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// Samples the pose of the vehicle in play while the run clock runs, and
// saves the run as the level's ghost when it sets a record.
class GhostRecorder : public tp::Component {
public:
    int samples = 0;  // poses taken in this play

    void onFixedStep() override;

    // Writes the track to the level's ghost file; a failure is a warning, the game goes on.
    void save(int level);
    const GhostTrack& track() const { return track_; }

    static void describe(tp::TypeBuilder<GhostRecorder>& t);

private:
    void sample(const tp::Object& vehicle);
    GhostTrack track_;
    bool lookTaken_ = false;
};

}  // namespace trailpark
