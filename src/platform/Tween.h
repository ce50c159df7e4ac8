#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

enum class TweenKind { Move, Scale, Rotate, Fade };
template <>
struct EnumNames<TweenKind> {
    static constexpr const char* names[] = {"Move", "Scale", "Rotate", "Fade"};
};

// A tween on its object's transform (or image alpha for Fade), grouped by id
// so a caller can restart or reverse every tween of one id at once.
class Tween : public Component {
public:
    std::string id;
    TweenKind kind = TweenKind::Move;
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float duration = 0.5f;
    bool autoPlay = false;

    float elapsed = 0;
    bool playing = false;
    bool backwards = false;

    void Restart();
    void PlayBackwards();
    float progress() const { return duration > 0 ? elapsed / duration : 1; }

    static void RestartAll(Runtime& rt, const std::string& id);
    static void PlayBackwardsAll(Runtime& rt, const std::string& id);

    void onFirstFrame() override;
    void onFrame() override;
    static void describe(TypeBuilder<Tween>& t);

private:
    void apply();
};

}  // namespace tp
