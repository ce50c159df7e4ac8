#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// An on-screen frame rate: smoothed every frame, shown through the overlay
// and refreshed once per `period`. Survives scene loads; a second counter
// arriving with a later scene removes itself, so reloading a scene that
// carries one never stacks them up.
class Fps_Counter : public tp::Component {
public:
    std::string fpstext;   // the latest rate
    std::string fpstext2;  // the rate on display
    float deltaTime = 0;   // smoothed frame time, seconds
    float nextActionTime = 0;
    float period = 0.2f;

    static constexpr float kSmoothing = 0.1f;
    static constexpr int kTargetFrameRate = 60;
    static constexpr float kFontSize = 40;
    static constexpr tp::Color kColor{1, 0.92156863f, 0.015686275f, 1};  // yellow

    void onCreate() override;
    void onFrame() override;
    void onOverlay() override;

    static std::string label(const std::string& value) { return "FPS:" + value; }
    static void describe(tp::TypeBuilder<Fps_Counter>& t);
};

}  // namespace trailpark
