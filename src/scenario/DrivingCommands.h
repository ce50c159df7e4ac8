#pragma once
#include <string>

#include "scenario/ScenarioRunner.h"

namespace tp::app {

// The level manager's vehicle in play, read by name so the runner does not
// depend on the level module.
Object* vehicleInPlay(Runtime& rt);

// Puts the vehicle at the pose with no speed left, through its body if it has one.
void placeAtRest(Object& vehicle, const Vec3& position, const Quat& rotation);

// The scenario commands that drive the vehicle in play: `autopilot on|off`
// and `move-vehicle PATH|TARGET`.
void registerDrivingCommands();

}  // namespace tp::app
