/*
 * Registers the ten extras components with the type registry, each under its own class name. A new
 * component of this kind needs its header and an add line here, and its string has to match
 * whatever looks the type up by name.
 */
#include "extras/ExtrasTypes.h"

#include "extras/BestTimes.h"
#include "extras/ControlsPanel.h"
#include "extras/DrivingHint.h"
#include "extras/ExtrasSettings.h"
#include "extras/GhostRecorder.h"
#include "extras/GhostReplay.h"
#include "extras/GoalPointer.h"
#include "extras/GraphicsChoice.h"
#include "extras/LevelGridTimes.h"
#include "extras/RunClock.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

void registerExtrasTypes() {
    auto& r = tp::TypeRegistry::instance();
    r.add<RunClock>("RunClock");
    r.add<BestTimes>("BestTimes");
    r.add<GhostRecorder>("GhostRecorder");
    r.add<GhostReplay>("GhostReplay");
    r.add<GoalPointer>("GoalPointer");
    r.add<GraphicsChoice>("GraphicsChoice");
    r.add<ExtrasSettings>("ExtrasSettings");
    r.add<LevelGridTimes>("LevelGridTimes");
    r.add<ControlsPanel>("ControlsPanel");
    r.add<DrivingHint>("DrivingHint");
}

}  // namespace trailpark
