#pragma once
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/PreferencesStore.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The record of each level: written at a completion whose clock stopped at
// parking, only when it beats the stored time (or there is none). Shows
// "best m:ss" and "new best!" on the level's complete panel.
class BestTimes : public tp::Component {
public:
    tp::Ref<tp::Text> best;     // "best 0:47"
    tp::Ref<tp::Text> newBest;  // "new best!", shown only when this play beat a record
    int level = 0;              // the level in play, 1 to 16; 0 outside a level
    bool written = false;       // this play set the record
    bool beaten = false;        // ... and there was one before

    void onFirstFrame() override;

    // Called at the level's completion.
    void LevelCompleted();

    // The stored record of a level, in milliseconds; none when absent or not a
    // usable time (a bad value is reported once and ignored).
    static std::optional<int> stored(tp::PreferencesStore& prefs, int level);
    // "0:47" from milliseconds, whole seconds as the countdown shows them.
    static std::string format(int milliseconds);

    static void describe(tp::TypeBuilder<BestTimes>& t);

private:
    void showLabels(bool on);
};

}  // namespace trailpark
