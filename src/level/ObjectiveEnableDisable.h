#pragma once
#include "platform/Component.h"
#include "platform/CutscenePlayer.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The level's objective panel. In levels 1 to 5 it comes first and spawns
// the vehicle; closing it plays the intro cutscene. In later levels closing
// it brings back the engine sound, the animals and the controls.
class ObjectiveEnableDisable : public tp::Component {
public:
    tp::Ref<tp::CutscenePlayer> Timeline;  // the intro cutscene, may be empty

    void onFirstFrame() override;
    void onShown() override;
    void onHidden() override;
    static void describe(tp::TypeBuilder<ObjectiveEnableDisable>& t);
};

}  // namespace trailpark
