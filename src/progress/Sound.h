#pragma once
#include <string>

#include "platform/AudioClip.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// One entry of the audio manager's tables: a clip played by name.
struct Sound {
    std::string name;
    tp::ClipPtr clip;

    static constexpr const char* kTypeName = "Sound";
    static void describe(tp::TypeBuilder<Sound>& t) { t.field("name", &Sound::name).field("clip", &Sound::clip); }
};

}  // namespace trailpark
