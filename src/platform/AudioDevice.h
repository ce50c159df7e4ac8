#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Math.h"

namespace tp {

class AudioSource;

// Where sources send their sound. The window client plays it through its
// sound library; headless runs and tests record what would have been heard
// (or mix it down, AudioMixdown).
class AudioDevice {
public:
    struct Played {
        std::string clip;
        std::string source;  // object name of the source
        bool oneShot = false;
        uint64_t frame = 0;
    };

    virtual ~AudioDevice() = default;
    // The recording device hears nothing; a real one overrides these.
    virtual void play(const AudioSource& /*source*/, const ClipPtr& /*clip*/, bool /*oneShot*/, float /*volume*/) {}
    virtual void stop(const AudioSource& /*source*/) {}
    virtual void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Once a frame after the late calls (the camera placed): `seconds` of real
    // time went by. Only a device that wants the listener is told where it is.
    virtual bool wantsListener() const { return false; }
    virtual void endFrame(double /*seconds*/) {}
    void setListener(const Vec3& position, const Quat& rotation) {
        listenerPosition_ = position;
        listenerRotation_ = rotation;
    }
    const Vec3& listenerPosition() const { return listenerPosition_; }
    const Quat& listenerRotation() const { return listenerRotation_; }

    // The player's sound volume, 0 to 1, for every source that follows it.
    void setSoundVolume(float v) { soundVolume_ = std::clamp(v, 0.0f, 1.0f); }
    float soundVolume() const { return soundVolume_; }
    // What a source plays at before its distance: its volume (0 when muted),
    // times `scale` (a one-shot's own), times the sound volume it follows.
    float gainOf(const AudioSource& source, float scale = 1) const;
    // The fall-off with distance every device uses: whole within
    // kNearDistance, then inversely with distance.
    static constexpr float kNearDistance = 6;
    static float distanceGain(float metres);

    // The clip library: the game registers its synthesised clips at start-up.
    void registerClip(ClipPtr clip) { clips_[clip->name] = std::move(clip); }
    ClipPtr findClip(const std::string& name) const {
        auto it = clips_.find(name);
        return it == clips_.end() ? nullptr : it->second;
    }
    const std::map<std::string, ClipPtr>& clips() const { return clips_; }

    // Every device keeps the record of what sources started; the source
    // notes each sound here as it hands it to play.
    void note(std::string source, const ClipPtr& clip, bool oneShot);
    const std::vector<Played>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }
    void setFrame(uint64_t f) { frame_ = f; }

protected:
    uint64_t frame_ = 0;

private:
    bool paused_ = false;
    float soundVolume_ = 1;
    Vec3 listenerPosition_{0.0f};
    Quat listenerRotation_{1, 0, 0, 0};
    std::map<std::string, ClipPtr> clips_;
    std::vector<Played> played_;
};

}  // namespace tp
