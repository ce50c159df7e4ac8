#pragma once
#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"
#include "progress/Sound.h"

namespace trailpark {

// The one persistent player of music and effects, placed in the first scene.
// It also carries the cross-scene flags: plain fields that pass state from
// one scene to the next for one run of the app and are never saved.
class AudioManager : public tp::Component {
public:
    std::vector<Sound> musicSounds;
    std::vector<Sound> sfxSounds;
    tp::Ref<tp::AudioSource> musicSource;
    tp::Ref<tp::AudioSource> sfxSource;

    // Cross-scene flags.
    int currentLevel = 0;
    bool unlockAd = false;
    bool vehicleselectioncheck = false;
    bool steering = false;
    bool gametovehicle = false;
    bool giftclaim = false;
    bool gameComplete = false;
    bool garage = false;
    float soundvalue = 1;
    float musicvalue = 1;

    static tp::Ref<AudioManager> Instance;

    void onCreate() override;
    void onFirstFrame() override;

    // Restarts the clip even when it is the one already playing.
    void PlayMusic(std::string name);
    void PlaySFX(std::string name);
    void StopSFX();
    void ToggleMusic();
    void ToggleSound();
    void MusicVolumes(float volume);
    void SoundVolumes(float volume);

    static void describe(tp::TypeBuilder<AudioManager>& t);

private:
    static const Sound* findSound(const std::vector<Sound>& table, const std::string& name);
};

}  // namespace trailpark
