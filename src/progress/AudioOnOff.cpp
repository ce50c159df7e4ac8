/*
 * Showing the object pauses the runtime's audio, and hiding it resumes it.
 */
#include "progress/AudioOnOff.h"

#include "platform/Runtime.h"

namespace trailpark {

void AudioOnOff::onShown() { runtime().audio().setPaused(true); }

void AudioOnOff::onHidden() { runtime().audio().setPaused(false); }

}  // namespace trailpark
