#pragma once
#include <map>
#include <memory>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/Ref.h"

namespace tp::client {

// The runtime's audio device in the window, over OpenAL: one OpenAL source
// per playing voice (a source's loop, or a sound played once on it), each
// following its source's volume, mute and pitch continuously, and a spatial
// source's place, heard from the camera. The fall-off with distance is the
// device interface's own, so the window sounds as the headless mixdown
// measures. Every call still records what was played, like the base device;
// without an output device it stays silent.
class OpenAlAudio : public AudioDevice {
public:
    OpenAlAudio();
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    bool open() const { return open_; }

    void play(const AudioSource& source, const ClipPtr& clip, bool oneShot, float volume) override;
    void stop(const AudioSource& source) override;
    void setPaused(bool paused) override;
    bool wantsListener() const override { return open_; }
    // Everything heard scaled by gain (0 to 1): the window ducks the game's
    // sound while another window has the focus.
    void setGain(float gain);
    float gain() const { return gain_; }
    // Follows every voice's source and the listener; drops voices whose source is gone.
    void endFrame(double seconds) override;

    // For tests: what the voice of a source's own loop plays at (-1 / 0 when none).
    struct Heard {
        bool playing = false;
        float gain = 0, pitch = 0;
        Vec3 position{0.0f};  // in OpenAL's right-handed frame
        bool relative = false;
    };
    Heard heard(const AudioSource& source) const;
    size_t buffers() const { return buffers_.size(); }
    static constexpr int kVoices = 32;

private:
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };
    struct Voice {
        Ref<AudioSource> source;
        const AudioSource* raw = nullptr;
        float scale = 1;
        bool oneShot = false;
        bool held = false;  // paused with its source
        bool used = false;
    };
    unsigned bufferFor(const ClipPtr& clip);
    int freeVoice();
    void follow(int voice, const AudioSource& source);
    void release(int voice);

    bool open_ = false;
    float gain_ = 1;
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::vector<unsigned> ids_;
    std::vector<Voice> voices_;
    std::map<const AudioClip*, Buffer> buffers_;
};

}  // namespace tp::client
