#pragma once
#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/CutscenePlayer.h"
#include "platform/EditorEvent.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The marked area the level ends in: its bar fills while at least one wheel
// stands inside without a break, with the engine held stopped, and the
// completion is announced once when it is full.
class ParkingPoint : public tp::Component {
public:
    int collisionCount = 0;  // "Wheel" colliders inside now
    bool Parked = false;     // done: the bar has filled once
    bool NotParked = true;   // the bar holds progress to clear when the wheels leave
    tp::Ref<tp::Image> parkingporgress;
    float speed = 0.5f;         // fill per second
    bool completecheck = true;  // set: On_Complete; clear: completion effect and cutscene
    tp::Ref<tp::CutscenePlayer> completeDirector;
    tp::EditorEvent On_Complete;

    void onTriggerEntered(tp::Collider& other) override;
    void onTriggerLeft(tp::Collider& other) override;
    void onFrame() override;

    static void describe(tp::TypeBuilder<ParkingPoint>& t);
};

}  // namespace trailpark
