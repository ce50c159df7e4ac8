#pragma once
#include <functional>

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

    // Writes the track to the level's ghost file, then runs `landed`. A ghost
    // that cannot be written now is held and written later, `landed` with it.
    // False when there is nothing to write (no poses, no data folder).
    bool save(int level, std::function<void()> landed = {});
    const GhostTrack& track() const { return track_; }

    static void describe(tp::TypeBuilder<GhostRecorder>& t);

private:
    void sample(const tp::Object& vehicle);
    GhostTrack track_;
    bool lookTaken_ = false;
};

}  // namespace trailpark
