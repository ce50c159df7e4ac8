/*
 * Mixes sounding clips into one growing track that can be saved as a WAV file. Each play adds a
 * voice with its own cursor; endFrame advances the voices by the frame's length, reading gain,
 * pitch and pause from the live source, and appends the result. A voice whose clip has been reset
 * is finished and is swept out at the end of the mix.
 */
#include "platform/AudioMixdown.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include "platform/AudioSource.h"
#include "platform/Object.h"

namespace tp {

void AudioMixdown::play(const AudioSource& source, const ClipPtr& clip, bool oneShot, float volume) {
    AudioDevice::play(source, clip, oneShot, volume);
    if (!clip || clip->samples.empty()) return;
    // A source has one main voice, so a new clip replaces it; one-shots pile up beside it.
    if (!oneShot)
        std::erase_if(voices_, [&](const Voice& v) { return v.raw == &source && !v.oneShot; });
    Voice v;
    v.source = const_cast<AudioSource&>(source).ref<AudioSource>();
    // Kept for comparing identity only; the source is read through the reference, which is checked
    // first.
    v.raw = &source;
    v.clip = clip;
    v.oneShot = oneShot;
    // The volume passed in already contains the source's own, which gainOf applies again each
    // frame, so it is divided out: 0.4 at source volume 0.5 leaves a scale of 0.8.
    v.scale = oneShot && source.volume > 0 ? volume / source.volume : 1.0f;
    voices_.push_back(std::move(v));
}

void AudioMixdown::stop(const AudioSource& source) {
    AudioDevice::stop(source);
    std::erase_if(voices_, [&](const Voice& v) { return v.raw == &source; });
}

void AudioMixdown::endFrame(double seconds) {
    // At 60 frames a second a frame is 367.5 samples: 367 are made, the half is carried over and
    // the next frame makes 368.
    double want = std::max(0.0, seconds) * kRate + owed_;
    size_t n = size_t(want);
    owed_ = want - double(n);
    frame_.assign(n, 0.0f);
    if (!paused()) {
        for (Voice& v : voices_) {
            AudioSource* src = v.source.get();
            if (!src || (!v.oneShot && !src->isPlaying)) {
                v.clip.reset();
                continue;
            }
            if (src->paused()) continue;
            float gain = gainOf(*src, v.scale);
            if (src->spatial) gain *= distanceGain(glm::distance(src->object().transform().position(), listenerPosition()));
            const std::vector<float>& s = v.clip->samples;
            const double len = double(s.size());
            const double step = std::max(0.0f, src->pitch) * double(v.clip->sampleRate) / kRate;
            const bool loops = !v.oneShot && src->loop;
            for (size_t i = 0; i < n; ++i) {
                if (v.cursor >= len) {
                    if (!loops) {
                        v.clip.reset();
                        break;
                    }
                    // Keeps the overshoot past the end, so a loop does not drift.
                    v.cursor = std::fmod(v.cursor, len);
                }
                size_t a = size_t(v.cursor);
                // The last sample blends into the first when looping, else into itself.
                size_t b = a + 1 < s.size() ? a + 1 : (loops ? 0 : a);
                float t = float(v.cursor - double(a));
                frame_[i] += gain * (s[a] + (s[b] - s[a]) * t);
                v.cursor += step;
            }
        }
        std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
    }
    out_.insert(out_.end(), frame_.begin(), frame_.end());
}

bool AudioMixdown::writeWav(const std::string& path) const {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = uint32_t(out_.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size counts what follows its first 8 bytes: 36 of header, then the data.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // integer samples
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float s : out_) u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return bool(f);
}

}  // namespace tp
