#pragma once
#include <map>
#include <memory>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/Ref.h"

struct Mix_Chunk;

namespace tp {
class Runtime;
}

namespace tp::client {

// The runtime's audio device in the window: plays the registered clips
// (mono float samples, converted once per clip to the mixer's format)
// through SDL2_mixer, one channel per playing source plus one-shot channels.
// A source's pitch is heard by playing the clip resampled to the nearest
// semitone, made on first use; a looping source changes chunk when its pitch
// moves well into another semitone.
// Every call still records what was played, like the base device, so the
// game behaves the same with or without a sound card; with no audio device
// at all it stays silent.
class SdlMixerAudio : public AudioDevice {
public:
    SdlMixerAudio();
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    bool open() const { return open_; }

    void play(const AudioSource& source, const ClipPtr& clip, bool oneShot, float volume) override;
    void stop(const AudioSource& source) override;
    void setPaused(bool paused) override;
    // Every channel's volume scaled by gain (0 to 1): the window ducks the
    // game's sound while another window has the focus.
    void setGain(float gain);
    float gain() const { return gain_; }

    // Once per frame: follows volume, mute and pitch changes, and stops
    // channels whose source is gone.
    void update();

    // For tests: the channel a source plays on, or -1; the mixer volume 0..128.
    int channelOf(const AudioSource& source) const;
    int channelVolume(int channel) const;
    bool channelPlaying(int channel) const;
    size_t cachedChunks() const { return chunks_.size(); }
    // The pitch a channel plays at (its semitone's ratio) and its chunk's length in bytes.
    float channelPitch(int channel) const;
    size_t channelBytes(int channel) const;
    static int semitoneOf(float pitch);

    static constexpr int kChannels = 32;

private:
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        std::vector<uint8_t> data;
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        Ref<AudioSource> source;
        const AudioSource* raw = nullptr;
        std::weak_ptr<const AudioClip> clip;
        float volumeScale = 1;  // a one-shot's own scale
        int semitone = 0;
        bool oneShot = false;
    };
    Mix_Chunk* chunkFor(const ClipPtr& clip, int semitone);
    void followPitch(int channel, const AudioSource& source);
    int freeChannel();
    static int mixVolume(float v);
    float gain_ = 1;

    bool open_ = false;
    int frequency_ = 0;
    uint16_t format_ = 0;
    int outChannels_ = 0;
    std::map<std::pair<const AudioClip*, int>, Chunk> chunks_;  // by clip and semitone
    std::vector<Voice> voices_;
};

}  // namespace tp::client
