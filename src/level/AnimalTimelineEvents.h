#pragma once
#include "platform/Component.h"
#include "platform/CutscenePlayer.h"
#include "platform/EditorEvent.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The event receiver of an animal cutscene (animals crossing the road). As
// for the other cutscenes its object is shown exactly while the cutscene
// plays; an animal cutscene can always be skipped and logs nothing.
class AnimalTimelineEvents : public tp::Component {
public:
    tp::Ref<tp::CutscenePlayer> director;
    tp::Ref<tp::Object> RCCcamera;
    tp::Ref<tp::Object> cutsceneCameras;  // may be empty
    tp::Ref<tp::Object> brainCamera;
    bool CompleteTimeline = false;
    tp::EditorEvent On_Timeline_Start;
    tp::EditorEvent On_Timeline_End;

    static tp::Ref<AnimalTimelineEvents> instance;

    void onFirstFrame() override;
    void onShown() override;
    void onHidden() override;

    void SkipTimeline();
    void SetPlayerPosition(tp::Ref<tp::Object> pos);

    static void describe(tp::TypeBuilder<AnimalTimelineEvents>& t);
};

}  // namespace trailpark
