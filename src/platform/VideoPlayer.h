#pragma once
#include "platform/Component.h"
#include "platform/EditorEvent.h"
#include "platform/TypeRegistry.h"

namespace tp {

// A video as the client shows it: a named clip of a given length, played in
// real time. loopPointReached is raised at its end.
class VideoPlayer : public Component {
public:
    std::string clipName;
    float length = 3;
    bool playOnAwake = true;
    bool loop = false;
    EditorEvent loopPointReached;

    float time = 0;
    bool isPlaying = false;

    void Play();
    void Stop();
    void OnEnable() override;
    void Update() override;
    static void describe(TypeBuilder<VideoPlayer>& t);
};

}  // namespace tp
