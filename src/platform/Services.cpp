/*
 * Owns the clocks, store and audio device handed in, and can change the audio device later.
 */
#include "platform/Services.h"

namespace tp {

Services::Services(std::unique_ptr<Clock> clock, std::unique_ptr<PreferencesStore> prefs,
                   std::unique_ptr<AudioDevice> audio, std::unique_ptr<DateTimeClock> dateTime,
                   std::filesystem::path dataDir)
    : clock_(std::move(clock)),
      prefs_(std::move(prefs)),
      audio_(std::move(audio)),
      dateTime_(std::move(dateTime)),
      dataDir_(std::move(dataDir)) {}

// Null leaves the current device in place. Clips and paused state are copied first, because the
// assignment destroys the old device.
void Services::setAudio(std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    for (auto& [name, clip] : audio_->clips()) device->registerClip(clip);
    device->setPaused(audio_->paused());
    audio_ = std::move(device);
}

}  // namespace tp
