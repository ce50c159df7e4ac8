/*
 * Passes playback to the runtime's audio device and keeps a clock of its own beside it. Play
 * starts both, and onFrame moves the clock until the clip ends or loops, so isPlaying follows from
 * the clip's length and not from the device.
 */
#include "platform/AudioSource.h"

#include "platform/Runtime.h"

namespace tp {

void AudioSource::Play() {
    isPlaying = true;
    paused_ = false;
    time = 0;
    runtime().audio().play(*this, clip, false, volume);
}

// Also cuts the one-shots still sounding on this source.
void AudioSource::Stop() {
    isPlaying = false;
    time = 0;
    runtime().audio().stop(*this);
}

void AudioSource::PlayOneShot(const ClipPtr& c, float volumeScale) {
    if (!c) return;
    // Leaves isPlaying and time alone, so the main clip goes on undisturbed. Volumes multiply: 0.5
    // at a scale of 0.8 plays at 0.4.
    runtime().audio().play(*this, c, true, volume * volumeScale);
}

void AudioSource::onShown() {
    if (playWhenShown && clip) Play();
}

void AudioSource::onHidden() { Stop(); }

void AudioSource::onFrame() {
    if (!isPlaying || paused_ || runtime().audio().paused()) return;
    // Unscaled time keeps the clock independent of the game's time scale.
    time += runtime().time().unscaledDeltaTime * pitch;
    double len = clip ? clip->length() : 0;
    if (len <= 0) return;
    if (time >= len) {
        if (loop)
            time -= len;
        else
            Stop();
    }
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("playWhenShown", &AudioSource::playWhenShown)
        .state("isPlaying", &AudioSource::isPlaying)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop);
}

}  // namespace tp
