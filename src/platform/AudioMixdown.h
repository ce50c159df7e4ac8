#pragma once
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/Ref.h"

namespace tp {

// A device that mixes what every source plays into one track, frame by
// frame on the runtime's clock: headless runs can be listened to (and
// measured) as a player would hear them. Pitch is followed continuously,
// spatial sources fall off with their distance from the listener, the
// global pause and a paused source hold their sound. Mono, 22050 Hz.
class AudioMixdown : public AudioDevice {
public:
    static constexpr int kRate = 22050;

    void play(const AudioSource& source, const ClipPtr& clip, bool oneShot, float volume) override;
    void stop(const AudioSource& source) override;
    bool wantsListener() const override { return true; }
    void endFrame(double seconds) override;

    const std::vector<float>& samples() const { return out_; }
    size_t voices() const { return voices_.size(); }
    // 16-bit PCM; false when the file cannot be written.
    bool writeWav(const std::string& path) const;

private:
    struct Voice {
        Ref<AudioSource> source;
        const AudioSource* raw = nullptr;
        ClipPtr clip;
        bool oneShot = false;
        float scale = 1;
        double cursor = 0;  // in the clip's samples
    };
    std::vector<Voice> voices_;
    std::vector<float> out_, frame_;
    double owed_ = 0;  // a fraction of a sample carried to the next frame
};

}  // namespace tp
