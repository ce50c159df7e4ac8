/*
 * Enters the front-end components in the shared type registry, each under a string equal to its
 * class name; a new component needs its own line here before the registry knows it by name.
 */
#include "frontend/FrontendTypes.h"

#include "frontend/LevelSelection.h"
#include "frontend/LoadingCounter.h"
#include "frontend/MainMenuManager.h"
#include "frontend/Splash.h"
#include "frontend/Store.h"
#include "frontend/VehicleSelection.h"
#include "frontend/VehicleStats.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

void registerFrontendTypes() {
    auto& r = tp::TypeRegistry::instance();
    r.add<Splash>("Splash");
    r.add<LoadingCounter>("LoadingCounter");
    r.add<MainMenuManager>("MainMenuManager");
    r.add<LevelSelection>("LevelSelection");
    r.add<VehicleSelection>("VehicleSelection");
    r.add<VehicleStats>("VehicleStats");
    r.add<Store>("Store");
}

}  // namespace trailpark
