#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioClip.h"

namespace tp {

class AudioSource;

// Where sources send their sound. The window client plays it through
// SDL_mixer; headless runs and tests record what would have been heard.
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
    std::map<std::string, ClipPtr> clips_;
    std::vector<Played> played_;
};

}  // namespace tp
