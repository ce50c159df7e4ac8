#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/Words.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// On the failed panel: whenever the panel is shown, its label says why the
// level was lost (the level manager's failReason), so the player knows what
// to do differently. An unknown or missing reason leaves the label alone.
class FailedReason : public tp::Component {
public:
    tp::Ref<tp::Text> label;
    std::string fellText = tp::phrase("You fell off the course.");
    std::string waterText = tp::phrase("Your vehicle went into the water.");
    std::string timeText = tp::phrase("Time ran out before you parked.");

    void onShown() override;
    static void describe(tp::TypeBuilder<FailedReason>& t);
};

}  // namespace trailpark
