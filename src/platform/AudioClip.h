#pragma once
#include <memory>
#include <string>
#include <vector>


namespace tp {

// Mono float samples; the game synthesises its clips at start-up.
struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;
    double length() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace tp
