/*
 * Pauses the audio device when its object is shown and resumes it when hidden.
 */
#include "progress/AudioOnOff.h"

#include "platform/Runtime.h"
#include "platform/Services.h"

namespace trailpark {

void AudioOnOff::onShown() { runtime().services().audio().setPaused(true); }

void AudioOnOff::onHidden() { runtime().services().audio().setPaused(false); }

}  // namespace trailpark
