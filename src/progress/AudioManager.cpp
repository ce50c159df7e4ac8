#include "progress/AudioManager.h"

#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"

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
}

void AudioManager::onFirstFrame() {
    // A copy that removed itself still gets its first run before the end of the frame.
    if (Instance.get() != this) return;
    runtime().services().system().sleepTimeout = tp::SystemServices::kNeverSleep;
    PlayMusic("Theme");
}

const Sound* AudioManager::findSound(const std::vector<Sound>& table, const std::string& name) {
    for (auto& s : table)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::PlayMusic(std::string name) {
    const Sound* s = findSound(musicSounds, name);
    if (!s) {
        tp::Log::warning("Sound Not Found");
        return;
    }
    if (auto* src = musicSource.get()) {
        src->clip = s->clip;
        src->Play();
    }
}

void AudioManager::PlaySFX(std::string name) {
    const Sound* s = findSound(sfxSounds, name);
    if (!s) {
        tp::Log::warning("Sound Not Found");
        return;
    }
    if (auto* src = sfxSource.get()) src->PlayOneShot(s->clip);
}

void AudioManager::StopSFX() {
    if (auto* src = sfxSource.get()) src->Stop();
}

void AudioManager::ToggleMusic() {
    if (auto* src = musicSource.get()) src->mute = !src->mute;
}

void AudioManager::ToggleSound() {
    if (auto* src = sfxSource.get()) src->mute = !src->mute;
}

void AudioManager::MusicVolumes(float volume) {
    if (auto* src = musicSource.get()) src->volume = volume;
}

void AudioManager::SoundVolumes(float volume) {
    if (auto* src = sfxSource.get()) src->volume = volume;
}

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
