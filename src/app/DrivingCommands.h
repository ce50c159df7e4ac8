#pragma once

namespace tp::app {

// The scenario commands that drive the vehicle in play: `autopilot on|off`
// and `move-vehicle PATH|TARGET`.
void registerDrivingCommands();

}  // namespace tp::app
