#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/EngineSystem.h"
#include "platform/HeldFileWrites.h"
#include "platform/ImmediateGui.h"
#include "platform/PreferencesStore.h"
#include "platform/Settings.h"
#include "platform/SystemServices.h"
#include "platform/Words.h"

namespace tp {

// Everything the game reaches outside its scenes: the store, audio, the
// clocks, device facts, the overlay, settings, the words of the language
// shown, and the engine systems
// (physics, the SDK simulations). Tests and runners swap them here.
class Services {
public:
    Services(std::unique_ptr<Clock> clock, std::unique_ptr<PreferencesStore> prefs, std::unique_ptr<AudioDevice> audio,
             std::unique_ptr<DateTimeClock> dateTime, std::filesystem::path dataDir);

    PreferencesStore& prefs() { return *prefs_; }
    // Whole files of progress (ghosts) not written yet, retried with the store's writes.
    HeldFileWrites& heldFiles() { return heldFiles_; }
    // Something earned in this run is only in memory: the store's or a file's writes are held.
    bool hasUnsavedProgress() const { return prefs_->hasUnsavedWrites() || !heldFiles_.empty(); }
    AudioDevice& audio() { return *audio_; }
    Clock& clock() { return *clock_; }
    DateTimeClock& dateTime() { return *dateTime_; }
    SystemServices& system() { return system_; }
    ImmediateGui& gui() { return gui_; }
    Settings& settings() { return settings_; }
    Words& words() { return words_; }
    const Words& words() const { return words_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    void setPrefs(std::unique_ptr<PreferencesStore> p) { prefs_ = std::move(p); }
    // The clips move over to the new device; sources playing carry on with
    // switchAudioDevice (AudioSource.h).
    void setAudio(std::unique_ptr<AudioDevice> device);

    void addSystem(std::shared_ptr<EngineSystem> s) { systems_.push_back(std::move(s)); }
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<EngineSystem>>& systems() const { return systems_; }

private:
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<PreferencesStore> prefs_;
    HeldFileWrites heldFiles_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<DateTimeClock> dateTime_;
    std::filesystem::path dataDir_;
    SystemServices system_;
    ImmediateGui gui_;
    Settings settings_;
    Words words_;
    std::vector<std::shared_ptr<EngineSystem>> systems_;
};

}  // namespace tp
