#pragma once
#include <memory>

#include "platform/AudioClip.h"
#include "platform/Component.h"

namespace tp {

class AudioDevice;
class Runtime;

class AudioSource : public Component {
public:
    ClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool mute = false;
    bool loop = false;
    bool playWhenShown = false;
    // Heard from where its object stands (fainter with distance from the
    // camera); else as if beside the listener, like music and the menus.
    bool spatial = false;
    // The player's sound volume scales it. The audio manager's own two sources
    // carry the player's volumes in their own volume and clear this.
    bool followsSoundVolume = true;

    bool isPlaying = false;
    // Seconds into the clip, advanced faster or slower by pitch.
    double time = 0;

    // From the start of the clip; scene data calls these "Play" and "Stop".
    void play();
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    // Over whatever the source is playing, at its volume times volumeScale.
    void playOnce(const ClipPtr& c, float volumeScale = 1);

    bool paused() const { return paused_; }

    void onShown() override;
    void onHidden() override;
    void onFrame() override;

    static void describe(TypeBuilder<AudioSource>& t);

private:
    // Holds the clock while isPlaying stays true; Play clears it.
    bool paused_ = false;
};

// A real device for a window (the game made its clips on the first one:
// they move over). Sources already playing carry on on the new device.
void switchAudioDevice(Runtime& runtime, std::unique_ptr<AudioDevice> device);

}  // namespace tp
