/*
 * Plays music and effects by name through two sources and carries the player's volumes between
 * scenes and runs. The first instance claims Instance in onCreate and survives scene loads, while
 * a later one destroys its own object. Stored volumes replace the scene's values in onCreate,
 * reach the sources in onFirstFrame, and are written back from onLateFrame when soundvalue or
 * musicvalue has changed. The store holds whole thousandths, and -1 in the stored fields means
 * nothing has been stored.
 */
#include "progress/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

tp::Ref<AudioManager> AudioManager::Instance;

void AudioManager::onCreate() {
    // The first one wins, so its tables, sources and flags stay in force.
    if (auto* live = Instance.get(); live && live != this) {
        runtime().world().destroy(object());
        return;
    }
    Instance = ref<AudioManager>();
    runtime().world().keepAcrossLoads(object());
    // Taken before the stored volumes are read, since restoreStartingValues and keepVolumes need
    // the scene's own values.
    startingSound_ = soundvalue;
    startingMusic_ = musicvalue;
    // The volumes chosen at an earlier start replace the scene's.
    auto& prefs = runtime().services().prefs();
    // A missing or out-of-range entry leaves both value and kept untouched. A stored 800 gives a
    // volume of 0.8 and is remembered as 800, so keepVolumes does not write it again.
    auto stored = [&](const char* key, float& value, int& kept) {
        if (!prefs.hasKey(key)) return;
        int v = prefs.getInt(key, -1);
        if (v < 0 || v > 1000) {
            tp::Log::warning(std::string(key) + " holds " + std::to_string(v) + ", not 0 to 1000: the volume stays " +
                             std::to_string(value));
            return;
        }
        value = float(v) / 1000.0f;
        kept = v;
    };
    stored(keys::SoundVolume, soundvalue, storedSound_);
    stored(keys::MusicVolume, musicvalue, storedMusic_);
}

void AudioManager::onLateFrame() {
    if (Instance.get() == this) keepVolumes();
}

void AudioManager::keepVolumes() {
    // Comparing rounded thousandths keeps tiny float differences from causing a write.
    auto thousandths = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 1000.0f)); };
    int sound = thousandths(soundvalue), music = thousandths(musicvalue);
    // A flag at its starting value with nothing stored yet is no choice.
    bool soundChosen = sound != storedSound_ && !(storedSound_ < 0 && soundvalue == startingSound_);
    // With a scene volume of 0.7 and nothing stored, 700 differs from -1 but is not written. After
    // the player picks 0.5 and 500 is stored, going back to 0.7 counts as a choice and writes 700.
    bool musicChosen = music != storedMusic_ && !(storedMusic_ < 0 && musicvalue == startingMusic_);
    if (!soundChosen && !musicChosen) return;
    std::vector<tp::PreferencesStore::Write> writes;
    // The comma makes both expressions part of the if, so the remembered value changes only along
    // with a queued write.
    if (soundChosen) writes.push_back({keys::SoundVolume, sound}), storedSound_ = sound;
    if (musicChosen) writes.push_back({keys::MusicVolume, music}), storedMusic_ = music;
    runtime().services().prefs().writeAll(writes);
}

void AudioManager::restoreStartingValues() {
    currentLevel = 0;
    unlockAd = vehicleselectioncheck = steering = gametovehicle = giftclaim = gameComplete = garage = false;
    soundvalue = startingSound_;
    musicvalue = startingMusic_;
    // Back to "nothing stored", so the next keepVolumes sees the starting values as no choice and
    // writes nothing. The stored keys themselves are not removed here.
    storedSound_ = storedMusic_ = -1;
    // The sources hold their own copy of the volume, and onFrame does not refresh it, so it is set
    // here.
    if (auto* src = sfxSource.get()) src->volume = soundvalue;
    if (auto* src = musicSource.get()) src->volume = musicvalue;
}

void AudioManager::onFirstFrame() {
    // A copy that removed itself still gets its first run before the end of the frame.
    if (Instance.get() != this) return;
    runtime().services().system().screenSleep = tp::ScreenSleep::Never;
    // By now onCreate has applied any stored volumes, so the theme starts at the player's level.
    if (auto* src = sfxSource.get()) src->volume = soundvalue;
    if (auto* src = musicSource.get()) src->volume = musicvalue;
    PlayMusic("Theme");
}

void AudioManager::onFrame() {
    if (Instance.get() != this) return;
    // Passed on every frame, so a change to soundvalue needs no call of its own to reach the
    // device.
    runtime().services().audio().setSoundVolume(soundvalue);
    // These two carry the player's volumes in their own.
    if (auto* m = musicSource.get()) m->followsSoundVolume = false;
    if (auto* e = sfxSource.get()) e->followsSoundVolume = false;
}

// Returns the first entry with that name, or null. The pointer refers into the table, so it must
// not be kept across changes to the table.
const Sound* AudioManager::findSound(const std::vector<Sound>& table, const std::string& name) {
    for (auto& s : table)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::PlayMusic(std::string name) {
    // An unknown name returns before the source is touched, so the current music is left as it
    // was.
    const Sound* s = findSound(musicSounds, name);
    if (!s) {
        tp::Log::warning("Sound Not Found");
        return;
    }
    if (auto* src = musicSource.get()) {
        src->clip = s->clip;
        src->play();
    }
}

void AudioManager::PlaySFX(std::string name) {
    const Sound* s = findSound(sfxSounds, name);
    if (!s) {
        tp::Log::warning("Sound Not Found");
        return;
    }
    // The clip is handed to playOnce and the source's own clip is not reassigned, unlike in
    // PlayMusic.
    if (auto* src = sfxSource.get()) src->playOnce(s->clip);
}

void AudioManager::StopSFX() {
    if (auto* src = sfxSource.get()) src->stop();
}

void AudioManager::ToggleMusic() {
    // Mute is separate from volume, so toggling it leaves the chosen level in place and stores
    // nothing.
    if (auto* src = musicSource.get()) src->mute = !src->mute;
}

void AudioManager::ToggleSound() {
    if (auto* src = sfxSource.get()) src->mute = !src->mute;
}

// Changes only the source. A volume that should be stored must also be written to musicvalue,
// which keepVolumes reads; SoundVolumes and soundvalue work the same way.
void AudioManager::MusicVolumes(float volume) {
    if (auto* src = musicSource.get()) src->volume = volume;
}

void AudioManager::SoundVolumes(float volume) {
    if (auto* src = sfxSource.get()) src->volume = volume;
}

// The two volumes are registered as fields because the scene sets their starting values, while the
// other cross-scene flags are registered as state.
void AudioManager::describe(tp::TypeBuilder<AudioManager>& t) {
    t.field("musicSounds", &AudioManager::musicSounds)
        .field("sfxSounds", &AudioManager::sfxSounds)
        .field("musicSource", &AudioManager::musicSource)
        .field("sfxSource", &AudioManager::sfxSource)
        .state("currentLevel", &AudioManager::currentLevel)
        .state("unlockAd", &AudioManager::unlockAd)
        .state("vehicleselectioncheck", &AudioManager::vehicleselectioncheck)
        .state("steering", &AudioManager::steering)
        .state("gametovehicle", &AudioManager::gametovehicle)
        .state("giftclaim", &AudioManager::giftclaim)
        .state("gameComplete", &AudioManager::gameComplete)
        .state("garage", &AudioManager::garage)
        .field("soundvalue", &AudioManager::soundvalue)
        .field("musicvalue", &AudioManager::musicvalue)
        .staticState("Instance", &AudioManager::Instance)
        .method("PlayMusic", &AudioManager::PlayMusic)
        .method("PlaySFX", &AudioManager::PlaySFX)
        .method("StopSFX", &AudioManager::StopSFX)
        .method("ToggleMusic", &AudioManager::ToggleMusic)
        .method("ToggleSound", &AudioManager::ToggleSound)
        .method("MusicVolumes", &AudioManager::MusicVolumes)
        .method("SoundVolumes", &AudioManager::SoundVolumes);
}

}  // namespace trailpark
