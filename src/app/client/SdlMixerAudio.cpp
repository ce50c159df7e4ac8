/*
 * Turns play, stop, pause and volume calls into work on SDL_mixer channels. play() picks a
 * semitone, lets chunkFor() find or convert the samples, takes a channel from freeChannel() and
 * records a voice at the same index in voices_. update() then compares voices_ with the mixer and
 * the sources: it clears finished or orphaned channels, sets volumes again and hands loops to
 * followPitch(), which returns to chunkFor() for another pitch. open_ stays false if start-up
 * fails, and the public methods that reach the mixer check it first.
 */
#include "app/client/SdlMixerAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/AudioSource.h"
#include "platform/Log.h"

namespace tp::client {

SdlMixerAudio::SdlMixerAudio() : voices_(kChannels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("no audio: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::warning(std::string("no audio: ") + Mix_GetError());
        // Undone here because the destructor returns early while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // chunkFor() converts to what the mixer reports here, not to the values asked for above.
    Mix_QuerySpec(&frequency_, &format_, &outChannels_);
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlMixerAudio::~SdlMixerAudio() {
    if (!open_) return;
    // Channels stop before their chunks go. Mix_FreeChunk releases only the mixer's header for
    // these chunks: the samples belong to Chunk::data, which is destroyed with chunks_ after this
    // body.
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Rounds to the nearest of the mixer's 0 to 128 steps: 0.7 gives 89.6, plus 0.5 is 90.1, so 90.
int SdlMixerAudio::mixVolume(float v) { return int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

namespace {
constexpr int kLowestSemitone = -24, kHighestSemitone = 24;  // two octaves either way
float ratioOf(int semitone) { return std::exp2(float(semitone) / 12.0f); }
}  // namespace

// Twelve semitones double the pitch, so 1.5 gives 7.02 and thus 7, while 8 gives 36 and is held at
// 24. The negated test also sends NaN to semitone 0.
int SdlMixerAudio::semitoneOf(float pitch) {
    if (!(pitch > 0)) return 0;
    return std::clamp(int(std::lround(12.0f * std::log2(pitch))), kLowestSemitone, kHighestSemitone);
}

// A failed conversion leaves its entry in the cache with a null chunk, so while the clip lives
// later calls return null at once, without converting or warning again.
Mix_Chunk* SdlMixerAudio::chunkFor(const ClipPtr& clip, int semitone) {
    auto it = chunks_.find({clip.get(), semitone});
    if (it != chunks_.end()) {
        if (!it->second.clip.expired()) return it->second.chunk;
        // Another clip now lives at the address of a freed one: drop what was made of the old one.
        for (auto old = chunks_.lower_bound({clip.get(), kLowestSemitone}); old != chunks_.end() && old->first.first == clip.get();) {
            if (!old->second.clip.expired()) {
                ++old;
                continue;
            }
            // Must come before the erase, which destroys the samples: Mix_FreeChunk first halts a
            // channel still playing the chunk.
            if (old->second.chunk) Mix_FreeChunk(old->second.chunk);
            old = chunks_.erase(old);
        }
    }
    // Map nodes do not move when others are added, so the sample buffer the mixer reads keeps its
    // address.
    Chunk& c = chunks_[{clip.get(), semitone}];
    c.clip = clip;
    // Read as if recorded faster or slower, the converter's resampling sets the pitch.
    int rate = std::max(1, int(std::lround(double(std::max(1, clip->sampleRate)) * ratioOf(semitone))));
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, rate, format_, uint8_t(outChannels_), frequency_) < 0) {
        Log::warning("audio clip " + clip->name + " cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    size_t bytes = clip->samples.size() * sizeof(float);
    // SDL_ConvertAudio works in place, so the buffer needs room for the largest stage, len times
    // len_mult.
    c.data.resize(bytes * size_t(std::max(1, cvt.len_mult)));
    float* f = reinterpret_cast<float*>(c.data.data());
    for (size_t i = 0; i < clip->samples.size(); ++i) f[i] = std::clamp(clip->samples[i], -1.0f, 1.0f);
    cvt.buf = c.data.data();
    cvt.len = int(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
        Log::warning("audio clip " + clip->name + " cannot be converted: " + SDL_GetError());
        return nullptr;
    }
    // Trimmed before loading, because Mix_QuickLoad_RAW keeps the pointer and length it is given.
    c.data.resize(size_t(cvt.len_cvt));
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), Uint32(c.data.size()));
    return c.chunk;
}

// Takes the first idle channel, else the lowest-numbered one-shot, which is cut off. With all
// channels held by other sounds it returns -1 and play() drops the new one.
int SdlMixerAudio::freeChannel() {
    for (int ch = 0; ch < kChannels; ++ch)
        if (!Mix_Playing(ch)) {
            voices_[size_t(ch)] = {};
            return ch;
        }
    // All busy: a one-shot gives way first.
    for (int ch = 0; ch < kChannels; ++ch)
        if (voices_[size_t(ch)].oneShot) {
            Mix_HaltChannel(ch);
            voices_[size_t(ch)] = {};
            return ch;
        }
    return -1;
}

void SdlMixerAudio::play(const AudioSource& source, const ClipPtr& clip, bool oneShot, float volume) {
    if (!open_ || !clip || clip->samples.empty()) return;
    int semitone = semitoneOf(source.pitch);
    Mix_Chunk* chunk = chunkFor(clip, semitone);
    if (!chunk) return;
    // A source has at most one voice that is not a one-shot, so playing again replaces it;
    // one-shots may overlap.
    if (!oneShot) {
        int old = channelOf(source);
        if (old >= 0) {
            Mix_HaltChannel(old);
            voices_[size_t(old)] = {};
        }
    }
    int ch = freeChannel();
    if (ch < 0) return;
    Voice v;
    v.source = const_cast<AudioSource&>(source).ref<AudioSource>();
    v.raw = &source;
    v.clip = clip;
    v.semitone = semitone;
    v.oneShot = oneShot;
    // update() multiplies this by the source's current volume: a one-shot at 0.4 from a source at
    // 0.8 stores 0.5, and falls to 0.2 if the source goes to 0.4.
    v.volumeScale = oneShot && source.volume > 0 ? volume / source.volume : 1.0f;
    Mix_Volume(ch, mixVolume(source.mute ? 0.0f : volume * gain_));
    if (Mix_PlayChannel(ch, chunk, (!oneShot && source.loop) ? -1 : 0) < 0) return;
    // setPaused() reached only the channels playing at that time, so one started during a pause is
    // paused here.
    if (paused()) Mix_Pause(ch);
    voices_[size_t(ch)] = v;
}

// Also stops the source's one-shots. The Ref is checked with the address because a new source
// could be created where a dead one was.
void SdlMixerAudio::stop(const AudioSource& source) {
    if (!open_) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (voices_[size_t(ch)].raw == &source && voices_[size_t(ch)].source) {
            Mix_HaltChannel(ch);
            voices_[size_t(ch)] = {};
        }
}

void SdlMixerAudio::setPaused(bool p) {
    AudioDevice::setPaused(p);
    if (!open_) return;
    if (p) {
        // The mixer marks a channel paused with the tick count, which reads 0
        // in the first millisecond after start-up: such a pause would not hold.
        while (SDL_GetTicks() == 0) SDL_Delay(1);
        Mix_Pause(-1);
    } else
        Mix_Resume(-1);
}

void SdlMixerAudio::update() {
    if (!open_) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        Voice& v = voices_[size_t(ch)];
        // A null raw marks a free slot; a set raw with an empty Ref below means the source has
        // gone.
        if (!v.raw) continue;
        auto* src = v.source.get();
        if (!src) {
            Mix_HaltChannel(ch);
            v = {};
            continue;
        }
        if (!Mix_Playing(ch)) {
            v = {};
            continue;
        }
        Mix_Volume(ch, mixVolume(src->mute ? 0.0f : src->volume * v.volumeScale * gain_));
        // Only a loop follows: a sound played once would start again from its beginning.
        if (!v.oneShot && src->loop) followPitch(ch, *src);
    }
}

void SdlMixerAudio::setGain(float gain) {
    gain_ = std::clamp(gain, 0.0f, 1.0f);
    update();
}

void SdlMixerAudio::followPitch(int ch, const AudioSource& source) {
    Voice& v = voices_[size_t(ch)];
    // Past the middle between two semitones by a margin, so a pitch that
    // wavers at the edge does not restart the sound every frame.
    float exact = source.pitch > 0 ? 12.0f * std::log2(source.pitch) : 0.0f;
    // A loop at semitone 0 stays there at 0.6 and moves to 1 at 0.8, though rounding alone would
    // switch at 0.5.
    if (std::abs(exact - float(v.semitone)) < 0.75f) return;
    int semitone = semitoneOf(source.pitch);
    auto clip = v.clip.lock();
    // Beyond the two-octave limit the clamped semitone stays the same, so the loop is not
    // restarted.
    if (semitone == v.semitone || !clip) return;
    Mix_Chunk* chunk = chunkFor(clip, semitone);
    if (!chunk) return;
    // The loop restarts in the new chunk: the mixer cannot start a chunk part-way.
    if (Mix_PlayChannel(ch, chunk, -1) < 0) return;
    if (paused()) Mix_Pause(ch);
    v.semitone = semitone;
}

int SdlMixerAudio::channelOf(const AudioSource& source) const {
    for (int ch = 0; ch < kChannels; ++ch)
        if (voices_[size_t(ch)].raw == &source && !voices_[size_t(ch)].oneShot && voices_[size_t(ch)].source) return ch;
    return -1;
}

float SdlMixerAudio::channelPitch(int ch) const {
    return ch >= 0 && ch < kChannels && voices_[size_t(ch)].raw ? ratioOf(voices_[size_t(ch)].semitone) : 0.0f;
}

size_t SdlMixerAudio::channelBytes(int ch) const {
    Mix_Chunk* c = open_ && ch >= 0 && ch < kChannels ? Mix_GetChunk(ch) : nullptr;
    return c ? size_t(c->alen) : 0;
}

// A volume of -1 asks the mixer for the current value without changing it.
int SdlMixerAudio::channelVolume(int ch) const { return open_ ? Mix_Volume(ch, -1) : 0; }
bool SdlMixerAudio::channelPlaying(int ch) const { return open_ && Mix_Playing(ch) && !Mix_Paused(ch); }

}  // namespace tp::client
