/*
 * Starts from a copy of the default table and rewrites the rows of the driving actions. The caller
 * has to install the result before it has any effect.
 */
#include "input/PlayerBindings.h"

#include <utility>

namespace tp::app {

namespace {
// An action left out of this list keeps its default keys.
const std::pair<InputAction, const char*> kDriving[] = {
    {InputAction::SteerLeft, "steer_left"}, {InputAction::SteerRight, "steer_right"},
    {InputAction::Throttle, "throttle"},    {InputAction::Reverse, "reverse"},
    {InputAction::Brake, "brake"},          {InputAction::Pause, "pause"},
    {InputAction::Respawn, "respawn"},      {InputAction::Camera, "camera"},
};
}  // namespace

std::vector<KeyBindings::Binding> withPlayerBindings(const trailpark::ControlBindings& player) {
    using Slot = trailpark::ControlBindings::Slot;
    auto table = KeyBindings::defaults();
    for (auto& b : table)
        for (const auto& [action, name] : kDriving) {
            if (b.action != action) continue;
            // Both lists are emptied before any lookup, so an action whose slots come back empty
            // ends with nothing bound.
            b.keys.clear();
            b.padButtons.clear();
            for (Slot s : {Slot::Key, Slot::Key2})
                if (const auto& k = player.get(name, s); !k.empty()) b.keys.push_back(k);
            if (const auto& p = player.get(name, Slot::Pad); !p.empty()) b.padButtons.push_back(p);
        }
    return table;
}

}  // namespace tp::app
