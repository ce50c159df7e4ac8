/*
 * Records each play call, a null clip under an empty name, and drops the oldest 50000 entries once
 * there are more than 100000.
 */
#include "platform/AudioDevice.h"

#include "platform/AudioSource.h"
#include "platform/Object.h"

namespace tp {

void AudioDevice::play(const AudioSource& source, const ClipPtr& clip, bool oneShot, float) {
    played_.push_back({clip ? clip->name : std::string(), source.object().name, oneShot, frame_});
    if (played_.size() > 100000) played_.erase(played_.begin(), played_.begin() + 50000);
}

void AudioDevice::stop(const AudioSource&) {}

}  // namespace tp
