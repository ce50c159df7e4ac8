#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/EditorEvent.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

struct ActivationTrack {
    Ref<Object> target;
    float start = 0;
    float end = 0;  // 0: until the end of the cutscene
    static void describe(TypeBuilder<ActivationTrack>& t) {
        t.field("target", &ActivationTrack::target).field("start", &ActivationTrack::start).field("end", &ActivationTrack::end);
    }
    static constexpr const char* kTypeName = "ActivationTrack";
};

struct CameraKey {
    float time = 0;
    Vec3 position{0.0f};
    Vec3 lookAt{0.0f, 0.0f, 1.0f};
    static void describe(TypeBuilder<CameraKey>& t) {
        t.field("time", &CameraKey::time).field("position", &CameraKey::position).field("lookAt", &CameraKey::lookAt);
    }
    static constexpr const char* kTypeName = "CameraKey";
};

struct CutsceneSignal {
    float time = 0;
    EditorEvent onSignal;
    bool fired = false;
    static void describe(TypeBuilder<CutsceneSignal>& t) {
        t.field("time", &CutsceneSignal::time).field("onSignal", &CutsceneSignal::onSignal);
    }
    static constexpr const char* kTypeName = "CutsceneSignal";
};

// Plays a cutscene in scaled time: shows the activation tracks' objects while
// they run, flies the camera rig through its keys, raises signals, and raises
// stopped at the end (or on Stop).
class CutscenePlayer : public Component {
public:
    float duration = 8;
    bool playWhenShown = false;
    float speed = 1;
    std::vector<ActivationTrack> activationTracks;
    Ref<Object> cameraRig;
    std::vector<CameraKey> cameraKeys;
    std::vector<CutsceneSignal> signals;
    EditorEvent stopped;

    float time = 0;
    bool playing = false;

    void Play();
    void Stop();
    void Pause() { playing = false; }

    void onShown() override;
    void onFrame() override;
    static void describe(TypeBuilder<CutscenePlayer>& t);

private:
    void applyTracks();
};

}  // namespace tp
