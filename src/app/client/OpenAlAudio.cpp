/*
 * Plays the runtime's audio sources through a fixed pool of OpenAL sources, where voices_[v]
 * describes what ids_[v] is playing. play takes a voice, attaches the clip's cached buffer and
 * starts it; endFrame then moves the listener, brings the voices in use up to date through follow
 * and releases those that have ended. play, stop and setPaused call the base device first, so its
 * records are kept even when no output opened. open_ guards the OpenAL calls in the public
 * methods, and the private helpers rely on their callers having checked it.
 */
#include "app/client/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/AudioSource.h"
#include "platform/Log.h"
#include "platform/Object.h"

namespace tp::client {

namespace {
// The engine's world is left-handed (+z ahead); OpenAL's is right-handed.
Vec3 toAl(const Vec3& v) { return {v.x, v.y, -v.z}; }
}  // namespace

OpenAlAudio::OpenAlAudio() : voices_(kVoices) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::warning("no audio: no sound output could be opened");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::warning("no audio: the sound output would not start");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    device_ = device;
    context_ = context;
    // Distance is the device interface's, worked out per voice.
    alDistanceModel(AL_NONE);
    ids_.resize(kVoices);
    alGenSources(kVoices, ids_.data());
    // The destructor does nothing while open_ is false, so the context and device must be closed
    // here.
    if (alGetError() != AL_NO_ERROR) {
        Log::warning("no audio: no sound voices");
        ids_.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        device_ = context_ = nullptr;
        return;
    }
    open_ = true;
}

OpenAlAudio::~OpenAlAudio() {
    if (!open_) return;
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source. The context is made non-current before it is destroyed.
    for (unsigned id : ids_) alSourceStop(id);
    alDeleteSources(ALsizei(ids_.size()), ids_.data());
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// Returns the OpenAL buffer for a clip, uploading it on first use, or 0 when the upload fails.
// Buffers are found by the clip's address, and the weak pointer tells whether the entry still
// means the same clip.
unsigned OpenAlAudio::bufferFor(const ClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (!it->second.clip.expired()) return it->second.id;
        // Another clip now lives at the address of a freed one.
        for (int v = 0; v < kVoices; ++v) {
            // Voices still holding the old buffer are released first, as it cannot be deleted
            // while attached.
            ALint b = 0;
            alGetSourcei(ids_[size_t(v)], AL_BUFFER, &b);
            if (unsigned(b) == it->second.id) release(v);
        }
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    std::vector<int16_t> pcm(clip->samples.size());
    // Clamping comes before the scaling so loud samples flatten instead of overflowing 16 bits:
    // 1.5 becomes 32767 and 0.5 becomes 16384.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767.0f));
    Buffer b;
    b.clip = clip;
    alGenBuffers(1, &b.id);
    alBufferData(b.id, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), std::max(1, clip->sampleRate));
    if (alGetError() != AL_NO_ERROR) {
        Log::warning("audio clip " + clip->name + " cannot be played");
        // A failed clip is not cached, so its next play tries the upload again.
        alDeleteBuffers(1, &b.id);
        return 0;
    }
    buffers_[clip.get()] = b;
    return b.id;
}

// Stops before detaching, since OpenAL does not let the buffer of a playing or paused source
// change. Resetting the record also drops its reference to the source.
void OpenAlAudio::release(int v) {
    alSourceStop(ids_[size_t(v)]);
    alSourcei(ids_[size_t(v)], AL_BUFFER, 0);
    voices_[size_t(v)] = {};
}

// Takes an unused voice or a one-shot that has finished but that endFrame has not collected yet.
// Failing that, it cuts off the lowest-numbered one-shot, not the oldest. Voices of a source's own
// loop are not taken, so the result is -1 when they fill the pool.
int OpenAlAudio::freeVoice() {
    for (int v = 0; v < kVoices; ++v) {
        ALint state = 0;
        alGetSourcei(ids_[size_t(v)], AL_SOURCE_STATE, &state);
        if (!voices_[size_t(v)].used || (state == AL_STOPPED && voices_[size_t(v)].oneShot)) {
            if (voices_[size_t(v)].used) release(v);
            return v;
        }
    }
    // All busy: a sound played once gives way first.
    for (int v = 0; v < kVoices; ++v)
        if (voices_[size_t(v)].oneShot) {
            release(v);
            return v;
        }
    return -1;
}

void OpenAlAudio::play(const AudioSource& source, const ClipPtr& clip, bool oneShot, float volume) {
    AudioDevice::play(source, clip, oneShot, volume);
    if (!open_ || !clip || clip->samples.empty()) return;
    // Restarting a source's own sound replaces its earlier voice, so it has at most one; one-shots
    // may overlap.
    if (!oneShot)
        for (int v = 0; v < kVoices; ++v)
            if (voices_[size_t(v)].used && voices_[size_t(v)].raw == &source && !voices_[size_t(v)].oneShot) release(v);
    unsigned buffer = bufferFor(clip);
    if (!buffer) return;
    int v = freeVoice();
    if (v < 0) return;
    Voice& voice = voices_[size_t(v)];
    // The reference lets endFrame notice that the source is gone, while raw is only compared as an
    // address and not followed.
    voice.source = const_cast<AudioSource&>(source).ref<AudioSource>();
    voice.raw = &source;
    voice.oneShot = oneShot;
    // The ratio carries the one-shot's own volume on top of the source's: 0.4 on a source at 0.8
    // gives 0.5. A source volume of 0 would divide by zero, so the scale stays 1.
    voice.scale = oneShot && source.volume > 0 ? volume / source.volume : 1.0f;
    voice.used = true;
    unsigned id = ids_[size_t(v)];
    alSourcei(id, AL_BUFFER, ALint(buffer));
    alSourcei(id, AL_LOOPING, !oneShot && source.loop ? AL_TRUE : AL_FALSE);
    // Gain, pitch and place are set before the start so the first samples are already right.
    // Pausing comes after the start, because OpenAL ignores a pause on a source that has not been
    // played.
    follow(v, source);
    alSourcePlay(id);
    if (paused() || source.paused()) alSourcePause(id);
}

void OpenAlAudio::follow(int v, const AudioSource& s) {
    unsigned id = ids_[size_t(v)];
    float gain = gainOf(s, voices_[size_t(v)].scale);
    if (s.spatial) {
        Vec3 at = s.object().transform().position();
        // OpenAL's own distance model is off, so the fall-off is multiplied into the gain here.
        gain *= distanceGain(glm::distance(at, listenerPosition()));
        Vec3 p = toAl(at);
        alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(id, AL_POSITION, p.x, p.y, p.z);
    } else {
        // Relative to the listener at the origin means the sound sits on the listener and does not
        // pan as the camera turns.
        alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(id, AL_POSITION, 0, 0, 0);
    }
    alSourcef(id, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    alSourcef(id, AL_PITCH, std::clamp(s.pitch, 0.05f, 4.0f));
}

void OpenAlAudio::stop(const AudioSource& source) {
    AudioDevice::stop(source);
    if (!open_) return;
    for (int v = 0; v < kVoices; ++v)
        if (voices_[size_t(v)].used && voices_[size_t(v)].raw == &source) release(v);
}

void OpenAlAudio::setPaused(bool p) {
    AudioDevice::setPaused(p);
    if (!open_) return;
    for (int v = 0; v < kVoices; ++v) {
        const Voice& voice = voices_[size_t(v)];
        if (!voice.used) continue;
        // Voices held by their own source's pause stay paused when the device resumes.
        if (p)
            alSourcePause(ids_[size_t(v)]);
        else if (!voice.held)
            alSourcePlay(ids_[size_t(v)]);
    }
}

// Uses the listener's gain because follow rewrites the gain of the voices in use every frame. The
// value is kept without a device too.
void OpenAlAudio::setGain(float gain) {
    gain_ = std::clamp(gain, 0.0f, 1.0f);
    if (open_) alListenerf(AL_GAIN, gain_);
}

void OpenAlAudio::endFrame(double) {
    if (!open_) return;
    Vec3 at = toAl(listenerPosition());
    // Directions are mirrored like positions: an unrotated camera looks along (0,0,1), which
    // becomes (0,0,-1) for OpenAL.
    Vec3 ahead = toAl(listenerRotation() * Vec3(0, 0, 1)), up = toAl(listenerRotation() * Vec3(0, 1, 0));
    const float orientation[6] = {ahead.x, ahead.y, ahead.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, at.x, at.y, at.z);
    alListenerfv(AL_ORIENTATION, orientation);
    for (int v = 0; v < kVoices; ++v) {
        Voice& voice = voices_[size_t(v)];
        if (!voice.used) continue;
        AudioSource* src = voice.source.get();
        ALint state = 0;
        alGetSourcei(ids_[size_t(v)], AL_SOURCE_STATE, &state);
        // A paused voice does not report AL_STOPPED, so it keeps its place in the pool.
        if (!src || state == AL_STOPPED) {
            release(v);
            continue;
        }
        follow(v, *src);
        // Acts only on a change of the source's pause, and waits while the whole device is paused;
        // otherwise resuming a source would make it sound during that pause.
        if (src->paused() != voice.held && !paused()) {
            voice.held = src->paused();
            if (voice.held)
                alSourcePause(ids_[size_t(v)]);
            else
                alSourcePlay(ids_[size_t(v)]);
        }
    }
}

OpenAlAudio::Heard OpenAlAudio::heard(const AudioSource& source) const {
    Heard h;
    if (!open_) return h;
    for (int v = 0; v < kVoices; ++v) {
        const Voice& voice = voices_[size_t(v)];
        // play leaves at most one voice that passes this test, so the values read below come from
        // a single voice.
        if (!voice.used || voice.raw != &source || voice.oneShot) continue;
        unsigned id = ids_[size_t(v)];
        ALint state = 0, relative = 0;
        alGetSourcei(id, AL_SOURCE_STATE, &state);
        alGetSourcef(id, AL_GAIN, &h.gain);
        alGetSourcef(id, AL_PITCH, &h.pitch);
        alGetSource3f(id, AL_POSITION, &h.position.x, &h.position.y, &h.position.z);
        alGetSourcei(id, AL_SOURCE_RELATIVE, &relative);
        h.playing = state == AL_PLAYING;
        h.relative = relative == AL_TRUE;
    }
    return h;
}

}  // namespace tp::client
