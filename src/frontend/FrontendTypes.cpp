/*
 * Enters the front-end components in the type registry and hands the daily reward window a
 * function that finds the main menu's timeline, so that window needs no knowledge of the menu
 * class.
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
#include "platform/World.h"

namespace trailpark {

void registerFrontendTypes() {
    auto& r = tp::TypeRegistry::instance();
    // The daily window plays the timeline of the first shown main menu.
    tp::DailyRewardsInterface::findMenuTimeline = [](tp::Runtime& rt) -> tp::CutscenePlayer* {
        // Searched anew on each call; the result is null when no menu is found or its timeline is
        // not set.
        auto* menu = rt.world().findFirst<MainMenuManager>();
        return menu ? menu->maintimeline.get() : nullptr;
    };
    r.add<Splash>("Splash");
    r.add<LoadingCounter>("LoadingCounter");
    r.add<MainMenuManager>("MainMenuManager");
    r.add<LevelSelection>("LevelSelection");
    r.add<VehicleSelection>("VehicleSelection");
    r.add<VehicleStats>("VehicleStats");
    r.add<Store>("Store");
}

}  // namespace trailpark
