#include "platform/AudioDevice.h"

namespace tp {

void AudioDevice::note(std::string source, const ClipPtr& clip, bool oneShot) {
    played_.push_back({clip ? clip->name : std::string(), std::move(source), oneShot, frame_});
    if (played_.size() > 100000) played_.erase(played_.begin(), played_.begin() + 50000);
}

}  // namespace tp
