#pragma once
#include <filesystem>
#include <memory>

#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/PreferencesStore.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace tp {

class Scheduler;
class Services;
class World;

// The engine context: owns the world of loaded scenes, the scheduler of
// sequences and delayed calls, and the services, and runs the frame loop.
class Runtime {
public:
    struct Config {
        std::filesystem::path assetsDir;
        std::unique_ptr<Clock> clock;                // default: manual, 1/60 s
        std::unique_ptr<PreferencesStore> prefs;     // default: in memory
        std::unique_ptr<AudioDevice> audio;          // default: recording
        std::unique_ptr<DateTimeClock> dateTime;     // default: system local time
        std::filesystem::path dataDir;
    };

    explicit Runtime(Config config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // One frame, in this order: input (done by the runner) -> pending SDK
    // events -> onFirstFrame of new components -> fixed steps (onFixedStep, physics,
    // trigger and contact calls) -> onFrame -> timed sequences -> delayed calls
    // -> onLateFrame -> the audio device hears the frame (from the camera) ->
    // overlay pass -> deferred destroys -> pending scene load
    // -> a retry of unsaved store and file writes.
    void frame();
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    World& world() { return *world_; }
    const World& world() const { return *world_; }
    Scheduler& scheduler() { return *scheduler_; }
    Services& services() { return *services_; }
    const Services& services() const { return *services_; }

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    // While an engine system holds them (a full-screen ad), frames do not run.
    bool framesHeld() const;

    // App pause and resume notifications (focus loss, a full-screen ad).
    void notifyAppPause(bool paused);

private:
    void advanceTime();
    void runFixedSteps();
    void hearFrame();
    void runOverlay();
    void retryUnsavedWrites();

    TimeState time_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<World> world_;
    double nextSaveRetry_ = 0;
    double lastReal_ = 0;
    double fixedAccumulator_ = 0;
};

}  // namespace tp
