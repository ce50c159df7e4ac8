#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/PreferencesStore.h"
#include "platform/TypeRegistry.h"

namespace tp {
class Runtime;
}

namespace trailpark {

// The player's own graphics and frame counter choices, applied when a level
// starts, after the level's memory rule has had its say. Without a choice the
// memory rule stands and the level shows its frame counter as it was made.
class GraphicsChoice : public tp::Component {
public:
    enum Quality { Auto = -1, Low = 0, High = 1 };
    enum Counter { AsLevel = -1, CounterOff = 0, CounterOn = 1 };

    int applied = Auto;  // the quality set at this level's start

    void onFirstFrame() override;

    static Quality quality(tp::PreferencesStore& prefs);
    static Counter counter(tp::PreferencesStore& prefs);
    // What the memory rule picks on this device: "low", "high", or "standard"
    // (exactly 6000 MB, where the rule leaves the settings alone).
    static std::string memoryRule(int memoryMB);
    // The quality settings and the level's objects of that quality.
    static void applyQuality(tp::Runtime& rt, Quality q);
    static void applyCounter(tp::Runtime& rt, Counter c);

    static void describe(tp::TypeBuilder<GraphicsChoice>& t);
};

}  // namespace trailpark
