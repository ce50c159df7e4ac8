/*
 * Enters the level's thirteen component types into the shared registry, which other code then
 * searches by these strings. It has to run before the first lookup of a level type by name.
 */
#include "level/LevelTypes.h"

#include "level/AnimalTimelineEvents.h"
#include "level/AnimalTrigger.h"
#include "level/DoubleRewardTimer.h"
#include "level/FailedReason.h"
#include "level/Fueltank.h"
#include "level/Manager.h"
#include "level/ObjectiveEnableDisable.h"
#include "level/ParkingPoint.h"
#include "level/Player.h"
#include "level/ShowHide.h"
#include "level/TimeLineEvents.h"
#include "level/TimelineTrigger.h"
#include "level/Timer.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

void registerLevelTypes() {
    auto& r = tp::TypeRegistry::instance();
    r.add<Manager>("Manager");
    r.add<Player>("Player");
    r.add<Timer>("Timer");
    r.add<ParkingPoint>("ParkingPoint");
    r.add<Fueltank>("Fueltank");
    r.add<ObjectiveEnableDisable>("ObjectiveEnableDisable");
    r.add<ShowHide>("ShowHide");
    r.add<TimeLineEvents>("TimeLineEvents");
    r.add<AnimalTimelineEvents>("AnimalTimelineEvents");
    r.add<TimelineTrigger>("TimelineTrigger");
    r.add<AnimalTrigger>("AnimalTrigger");
    // LevelServices::startDoubleReward looks this type up by the same string; with another name
    // here the count of the doubled-reward offer would silently not start.
    r.add<DoubleRewardTimer>("DoubleRewardTimer");
    r.add<FailedReason>("FailedReason");
}

}  // namespace trailpark
