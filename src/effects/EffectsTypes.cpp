/*
 * Ties each effect class to the text name it is registered under. The name is a separate string,
 * so renaming a class leaves it unchanged, and a new effect needs both its header included here
 * and a line in the function.
 */
#include "effects/EffectsTypes.h"

#include "effects/CameraMovement.h"
#include "effects/CanvasSetting.h"
#include "effects/DropParticles.h"
#include "effects/EnableDisable.h"
#include "effects/FB_onEnable.h"
#include "effects/Fps_Counter.h"
#include "effects/TyreParticle.h"
#include "effects/VictoryDefeatSound.h"
#include "effects/Watermovement.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

void registerEffectsTypes() {
    auto& r = tp::TypeRegistry::instance();
    r.add<TyreParticle>("TyreParticle");
    r.add<DropParticles>("DropParticles");
    r.add<Watermovement>("Watermovement");
    r.add<CameraMovement>("CameraMovement");
    r.add<CanvasSetting>("CanvasSetting");
    r.add<VictoryDefeatSound>("VictoryDefeatSound");
    r.add<FB_onEnable>("FB_onEnable");
    r.add<EnableDisable>("EnableDisable");
    r.add<Fps_Counter>("Fps_Counter");
}

}  // namespace trailpark
