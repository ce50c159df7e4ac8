/*
 * Lets a component play clips through whichever audio device the services hold. The source keeps
 * its own play state and clock, while the device makes the sound: each start is noted in the
 * device's record and then handed to its play. onFrame moves the clock and ends or wraps the clip,
 * and switchAudioDevice starts the playing sources again on a new device.
 */
#include "platform/AudioSource.h"

#include <nlohmann/json.hpp>

#include "platform/LoadContext.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"

namespace tp {

namespace {

using json = nlohmann::json;

// Reads a clip field from its name in scene data. Null clears the field; an unknown name fails the
// load, so clips must be registered before the scene is read.
struct ClipType : FieldType {
    ClipType() : FieldType(FieldKind::Clip, "audio clip") {}
    bool load(void* f, const json& j, LoadContext& ctx) const override {
        auto* clip = static_cast<ClipPtr*>(f);
        if (j.is_null()) return clip->reset(), true;
        if (!j.is_string()) return ctx.fail("expected a clip name");
        auto c = ctx.runtime.services().audio().findClip(j.get<std::string>());
        if (!c) return ctx.fail("no audio clip named '" + j.get<std::string>() + "'");
        *clip = c;
        return true;
    }
    std::optional<Value> get(const void* f) const override {
        auto& c = *static_cast<const ClipPtr*>(f);
        return Value(c ? c->name : std::string());
    }
};

}  // namespace

// Clips are named in scene data and found in the audio device's library.
const FieldType* FieldTypeOf<ClipPtr>::get() {
    static ClipType t;
    return &t;
}

void AudioSource::play() {
    isPlaying = true;
    // A fresh start also lifts an earlier pause, which would otherwise hold the new sound.
    paused_ = false;
    time = 0;
    AudioDevice& device = runtime().services().audio();
    device.note(object().name, clip, false);
    device.play(*this, clip, false, volume);
}

// Also cuts the one-shots still sounding on this source.
void AudioSource::stop() {
    isPlaying = false;
    time = 0;
    runtime().services().audio().stop(*this);
}

void AudioSource::playOnce(const ClipPtr& c, float volumeScale) {
    if (!c) return;
    AudioDevice& device = runtime().services().audio();
    device.note(object().name, c, true);
    // Leaves isPlaying and time alone: those belong to the main clip.
    device.play(*this, c, true, volume * volumeScale);
}

void AudioSource::onShown() {
    if (playWhenShown && clip) play();
}

void AudioSource::onHidden() { stop(); }

void AudioSource::onFrame() {
    // The device's global pause holds the clock too, keeping it in step with the sound.
    if (!isPlaying || paused_ || runtime().services().audio().paused()) return;
    // Unscaled time, so slowing or stopping game time does not affect the clip; pitch 2 gets
    // through it in half the time.
    time += runtime().time().unscaledDeltaTime * pitch;
    double len = clip ? clip->length() : 0;
    if (len <= 0) return;
    if (time >= len) {
        if (loop)
            time -= len;
        else
            stop();
    }
}

void switchAudioDevice(Runtime& runtime, std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    Services& services = runtime.services();
    services.setAudio(std::move(device));
    // The pointer has been moved from, so the new device is reached through the services.
    AudioDevice& now = services.audio();
    runtime.world().forEachComponent(false, [&](Component& c) {
        // One-shots are not tracked by the source, so they are not started again.
        if (auto* src = dynamic_cast<AudioSource*>(&c); src && src->isPlaying && src->clip) {
            now.note(src->object().name, src->clip, false);
            now.play(*src, src->clip, false, src->volume);
        }
        return false;
    });
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("playWhenShown", &AudioSource::playWhenShown)
        .field("spatial", &AudioSource::spatial)
        .field("followsSoundVolume", &AudioSource::followsSoundVolume)
        .state("isPlaying", &AudioSource::isPlaying)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
}

}  // namespace tp
