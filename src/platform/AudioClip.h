#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/TypeRegistry.h"

namespace tp {

// Mono float samples; the game synthesises its clips at start-up.
struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;
    double length() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

template <>
struct FieldTypeOf<ClipPtr> {
    static const FieldType* get();
};

}  // namespace tp
