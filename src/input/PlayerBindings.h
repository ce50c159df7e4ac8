#pragma once
#include <vector>

#include "input/KeyBindings.h"
#include "extras/ControlBindings.h"

namespace tp::app {

// The input table with the player's own driving keys and pad buttons (the
// controls panel's bindings) in place of the defaults; the menu and window
// keys stay as they are.
std::vector<KeyBindings::Binding> withPlayerBindings(const trailpark::ControlBindings& player);

}  // namespace tp::app
