/*
 * Keeps the log of started sounds and works out their loudness: a gain from the source's settings,
 * and a separate fall-off with distance.
 */
#include "platform/AudioDevice.h"

#include "platform/AudioSource.h"

namespace tp {

void AudioDevice::note(std::string source, const ClipPtr& clip, bool oneShot) {
    played_.push_back({clip ? clip->name : std::string(), std::move(source), oneShot, frame_});
    // Drops the oldest 50000 entries at once, so long runs stay bounded.
    if (played_.size() > 100000) played_.erase(played_.begin(), played_.begin() + 50000);
}

float AudioDevice::gainOf(const AudioSource& s, float scale) const {
    if (s.mute) return 0;
    float g = std::max(0.0f, s.volume) * std::max(0.0f, scale);
    return s.followsSoundVolume ? g * soundVolume_ : g;
}

float AudioDevice::distanceGain(float d) {
    // At 12 m the gain is 6 / 12 = 0.5.
    if (!(d > kNearDistance)) return 1;
    return kNearDistance / d;
}

}  // namespace tp
