#pragma once
#include <optional>

#include "extras/GhostTrack.h"
#include "platform/Component.h"
#include "platform/PreferencesStore.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// Replays the level's ghost: a translucent copy of the record run, posed from
// its track in step with the run clock. It is only shapes, no body and no
// collider, so it touches nothing and triggers nothing. Where it overlaps
// the player's vehicle (at the start, and wherever the runs cross) it fades
// out, so the player never sees the inside of the two.
class GhostReplay : public tp::Component {
public:
    bool loaded = false;     // a ghost track was read for this level
    int milliseconds = 0;    // its run time
    tp::Ref<tp::Object> ghost;  // the translucent vehicle, made when a track is read
    float fade = 1;             // 1 seen as made .. 0 gone, where it overlaps the player

    static constexpr float kAlpha = 0.35f;

    void onFirstFrame() override;
    void onFixedStep() override;

    const std::optional<GhostTrack>& track() const { return track_; }
    // Off when the player has switched ghosts off in the settings.
    static bool enabled(tp::PreferencesStore& prefs);

    static void describe(tp::TypeBuilder<GhostReplay>& t);

private:
    void build();
    void pose(const GhostTrack::Pose& p);
    void fadeNearPlayer();
    std::optional<GhostTrack> track_;
    std::array<tp::Ref<tp::Object>, 4> wheels_;
};

}  // namespace trailpark
