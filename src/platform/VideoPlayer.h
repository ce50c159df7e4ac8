#pragma once
#include "platform/Component.h"
#include "platform/EditorEvent.h"
#include "platform/TypeRegistry.h"

namespace tp {

// A video as the client shows it: a named clip of a given length, played in
// real time. reachedEnd is raised at its end.
class VideoPlayer : public Component {
public:
    std::string clipName;
    float length = 3;
    bool playWhenShown = true;
    bool loop = false;
    EditorEvent reachedEnd;

    float time = 0;
    bool isPlaying = false;

    void Play();
    void Stop();
    void onShown() override;
    void onFrame() override;
    static void describe(TypeBuilder<VideoPlayer>& t);
};

}  // namespace tp
