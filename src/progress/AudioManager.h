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
// one scene to the next for one run of the app and are never saved, except
// the two volumes, which it keeps in the store and applies at start.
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
    void onLateFrame() override;
    // Every other source in the game (engines, animals, water) follows the
    // player's sound volume through the audio device.
    void onFrame() override;

    // Restarts the clip even when it is the one already playing.
    void PlayMusic(std::string name);
    void PlaySFX(std::string name);
    void StopSFX();
    void ToggleMusic();
    void ToggleSound();
    void MusicVolumes(float volume);
    void SoundVolumes(float volume);

    static void describe(tp::TypeBuilder<AudioManager>& t);

    // The volumes the scene author set, and the flags back at their starting
    // values: what a fresh install starts with (reset progress).
    void restoreStartingValues();

private:
    // The sliders' handlers write the flags; whatever changed them, a change
    // reaches the store at the end of its frame.
    void keepVolumes();
    float startingSound_ = 1, startingMusic_ = 1;
    int storedSound_ = -1, storedMusic_ = -1;
    static const Sound* findSound(const std::vector<Sound>& table, const std::string& name);
};

}  // namespace trailpark
