#pragma once
#include "platform/Words.h"
#include <string>

#include "extras/ControlBindings.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The keys that drive, brake, pause and respawn, shown in the level that
// teaches them while the player can drive, as the controls are bound now,
// until the vehicle has been driven for a moment.
class DrivingHint : public tp::Component {
public:
    tp::Ref<tp::Text> label;
    int level = 1;             // the level number that shows it
    float drivenSeconds = 0;   // run time
    bool done = false;         // run time: driven; gone for this play

    static constexpr float kDrivenSeconds = 1.0f;

    static std::string text(const ControlBindings& bindings, const tp::Words& words);

    void onFrame() override;

    static void describe(tp::TypeBuilder<DrivingHint>& t);

private:
    void showLabel(bool on);
    int revision_ = -1;
};

}  // namespace trailpark
