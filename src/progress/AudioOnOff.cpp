#include "progress/AudioOnOff.h"

#include "platform/Runtime.h"

namespace trailpark {

void AudioOnOff::OnEnable() { runtime().audio().setPaused(true); }

void AudioOnOff::OnDisable() { runtime().audio().setPaused(false); }

}  // namespace trailpark
