/*
 * Adds the engine's component classes to the single shared TypeRegistry, each under a text name.
 */
#include "platform/PlatformTypes.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CanvasFit.h"
#include "platform/Collider.h"
#include "platform/Shape.h"
#include "platform/CutscenePlayer.h"
#include "platform/Image.h"
#include "platform/Light.h"
#include "platform/ParticleEffect.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/VideoPlayer.h"

namespace tp {

void registerPlatformTypes() {
    auto& r = TypeRegistry::instance();
    // The name is a string separate from the class name, so renaming a class leaves its registered
    // name as it was. Each class passed to add must be complete here, which is why the component
    // headers are included above.
    r.add<AudioSource>("AudioSource");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
    r.add<Canvas>("Canvas");
    r.add<CanvasFit>("CanvasFit");
    r.add<Tween>("Tween");
    r.add<CutscenePlayer>("CutscenePlayer");
    r.add<VideoPlayer>("VideoPlayer");
    r.add<ParticleEffect>("ParticleEffect");
    r.add<Animator>("Animator");
    r.add<Shape>("Shape");
    r.add<Camera>("Camera");
    r.add<Light>("Light");
}

}  // namespace tp
