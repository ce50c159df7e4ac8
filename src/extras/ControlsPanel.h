#pragma once
#include <string>

#include "extras/ControlBindings.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace tp {
class Runtime;
}

namespace trailpark {

// The controls panel of the settings: a row per driving action with its two
// keys and its pad button. Pressing a slot's button makes it wait for the
// next key (or pad button), which is then bound, unless another action has it;
// Escape gives up waiting. "Reset" brings the defaults back.
class ControlsPanel : public tp::Component {
public:
    tp::Ref<tp::Text> message;
    std::string listening;  // "action.slot" waiting for a press, or empty

    void onShown() override;
    void onHidden() override;

    void Listen(std::string actionDotSlot);
    void KeyPressed(std::string name);
    void PadPressed(std::string name);
    void Reset();

    // A press in the window: taken (true) when an open panel waits for one.
    static bool offerKey(tp::Runtime& rt, const std::string& name);
    static bool offerPad(tp::Runtime& rt, const std::string& name);

    static void describe(tp::TypeBuilder<ControlsPanel>& t);

private:
    void build();
    void refresh();
    void pressed(const std::string& name, bool pad);
    void say(const std::string& text);
    tp::Ref<tp::Object> rows_;
};

}  // namespace trailpark
