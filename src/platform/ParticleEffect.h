#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

// A particle effect as the client draws it: a kind ("coins", "confetti",
// "mud", "water", "rain", "snow", "unlock", ...), a colour, an emission rate.
class ParticleEffect : public Component {
public:
    std::string effect = "sparks";
    Color color{1, 1, 1, 1};
    float rate = 40;
    float duration = 1.5f;
    float radius = 1;
    bool loop = false;
    bool playWhenShown = true;

    bool isPlaying = false;
    float time = 0;
    int plays = 0;

    void Play();
    void Stop();
    void onShown() override;
    void onHidden() override { isPlaying = false; }
    void onFrame() override;
    static void describe(TypeBuilder<ParticleEffect>& t);
};

}  // namespace tp
