#pragma once
#include "platform/Component.h"
#include "platform/CutscenePlayer.h"
#include "platform/EditorEvent.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace tp {
class Runtime;
}

namespace trailpark {

// The event receiver of an intro, mid-level or completion cutscene. Its
// object is shown exactly while the cutscene plays: showing it puts the level
// into the cinematic state (bars in, controls hidden, vehicle frozen and
// silent, cutscene cameras, cutscene music) and hiding it gives the driving
// state back.
class TimeLineEvents : public tp::Component {
public:
    tp::Ref<tp::CutscenePlayer> director;
    tp::Ref<tp::Object> RCCcamera;        // the vehicle camera, hidden meanwhile
    tp::Ref<tp::Object> cutsceneCameras;  // may be empty
    tp::Ref<tp::Object> brainCamera;
    tp::Ref<tp::Object> fuelPos;  // where SetFuelPosition puts the vehicle, may be empty
    bool CompleteTimeline = false;
    bool After5LevelTimeline = false;  // skippable: the intros of levels 6 and later
    bool MidTimeline = false;
    tp::EditorEvent On_Timeline_Start;
    tp::EditorEvent On_Timeline_End;

    // The receiver that first ran most recently.
    static tp::Ref<TimeLineEvents> instance;

    void onFirstFrame() override;
    void onShown() override;   // the cutscene begins
    void onHidden() override;  // the cutscene ends, run out or skipped

    void SkipTimeline();
    void Nothanks();
    void SetFuelPosition();
    void Civilian();

    static void describe(tp::TypeBuilder<TimeLineEvents>& t);

    // Steps both receivers share.
    static void playLevelMusic(tp::Runtime& rt);
    // Ends the cutscene within its last tenth of a second, so it ends on its own.
    static void skip(tp::CutscenePlayer* director);
    // Puts an object at a pose; a body moves with its object.
    static void placeAt(tp::Object& object, const tp::Object& pose);
    static void placeAt(tp::Object& object, tp::Vec3 at, tp::Quat facing);
};

}  // namespace trailpark
