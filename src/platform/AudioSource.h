/*
 * A component that plays one main clip, plus one-shots beside it, and stops when its object is
 * hidden.
 */
#pragma once
#include "platform/AudioClip.h"
#include "platform/Component.h"

namespace tp {

class AudioSource : public Component {
public:
    ClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool mute = false;
    bool loop = false;
    bool playWhenShown = false;

    bool isPlaying = false;
    // Seconds into the clip, advanced faster or slower by pitch.
    double time = 0;

    void Play();
    void Stop();
    void Pause() { paused_ = true; }
    void UnPause() { paused_ = false; }
    void PlayOneShot(const ClipPtr& c, float volumeScale = 1);

    void onShown() override;
    void onHidden() override;
    void onFrame() override;

    static void describe(TypeBuilder<AudioSource>& t);

private:
    // Holds the clock while isPlaying stays true; Play clears it.
    bool paused_ = false;
};

}  // namespace tp
