/*
 * Adds the audio manager and the pause-while-shown component to the shared type registry under
 * their string names.
 */
#include "progress/ProgressTypes.h"

#include "platform/TypeRegistry.h"
#include "progress/AudioManager.h"
#include "progress/AudioOnOff.h"

namespace trailpark {

void registerProgressTypes() {
    auto& r = tp::TypeRegistry::instance();
    r.add<AudioManager>("AudioManager");
    r.add<AudioOnOff>("AudioOnOff");
}

}  // namespace trailpark
