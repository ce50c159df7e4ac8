#include "platform/Runtime.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/MemoryPreferences.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace tp {

namespace {

std::unique_ptr<Services> makeServices(Runtime::Config& config) {
    auto clock = config.clock ? std::move(config.clock) : std::make_unique<ManualClock>();
    auto dateTime = config.dateTime                               ? std::move(config.dateTime)
                    : dynamic_cast<ManualClock*>(clock.get()) ? std::make_unique<DateTimeClock>(clock.get())
                                                                  : std::make_unique<DateTimeClock>();
    return std::make_unique<Services>(std::move(clock),
                                      config.prefs ? std::move(config.prefs) : std::make_unique<MemoryPreferences>(),
                                      config.audio ? std::move(config.audio) : std::make_unique<AudioDevice>(),
                                      std::move(dateTime), config.dataDir);
}

}  // namespace

Runtime::Runtime(Config config)
    : services_(makeServices(config)),
      scheduler_(std::make_unique<Scheduler>(time_)),
      world_(std::make_unique<World>(*this, *scheduler_, *services_, time_)) {
    world_->loader().setAssetsDir(config.assetsDir);
    if (std::filesystem::exists(config.assetsDir / "settings.json"))
        if (auto err = services_->settings().load(config.assetsDir / "settings.json")) Log::error(*err);
    lastReal_ = services_->clock().now();
}

Runtime::~Runtime() {
    // Sequences go first: their frames may hold on to objects of the scenes.
    scheduler_.reset();
    world_.reset();
}

// ---- frame loop -----------------------------------------------------------

void Runtime::frame() {
    Clock& clock = services_->clock();
    // By index: a system may be added from inside a hook (one made on first use).
    auto& systems = services_->systems();
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->pumpEvents(*this);
    if (framesHeld()) {
        // Under a full-screen ad the app is covered: real time runs on, the game does not.
        clock.frameDone();
        time_.realTime = clock.now();
        lastReal_ = time_.realTime;
        return;
    }
    advanceTime();
    services_->audio().setFrame(time_.frameCount);
    world_->runFirstFrames();
    runFixedSteps();
    world_->callPass(World::Pass::Frame);
    scheduler_->resumeDueSequences();
    scheduler_->runDueCalls();
    world_->callPass(World::Pass::LateFrame);
    hearFrame();
    runOverlay();
    world_->runDestroys();
    world_->runSceneLoads();
    retryUnsavedWrites();
    clock.frameDone();
}

// A store that could not commit (a full disk) keeps the writes in memory; it
// tries again every few seconds of real time, so they land once there is room.
void Runtime::retryUnsavedWrites() {
    constexpr double kRetrySeconds = 2;
    if (!services_->hasUnsavedProgress() || time_.realTime < nextSaveRetry_) return;
    nextSaveRetry_ = time_.realTime + kRetrySeconds;
    PreferencesStore& prefs = services_->prefs();
    if (prefs.hasUnsavedWrites()) prefs.saveUnsaved();
    // Files after the store: what lands with a file (a record's time) goes to the store next.
    HeldFileWrites& files = services_->heldFiles();
    if (!files.empty()) files.retry();
}

// The listener stands where the picture is seen from: the highest-priority
// enabled camera, as the client draws through.
void Runtime::hearFrame() {
    AudioDevice& audio = services_->audio();
    if (audio.wantsListener()) {
        const Camera* best = nullptr;
        for (auto* cam : world_->findAll<Camera>())
            if (cam->enabled() && (!best || cam->priority > best->priority)) best = cam;
        if (best) audio.setListener(best->object().transform().position(), best->object().transform().rotation());
    }
    audio.endFrame(time_.unscaledDeltaTime);
}

bool Runtime::framesHeld() const {
    for (auto& s : services_->systems())
        if (s->holdsFrames()) return true;
    return false;
}

void Runtime::advanceTime() {
    double now = services_->clock().now();
    double real = std::max(0.0, now - lastReal_);
    lastReal_ = now;
    time_.frameCount++;
    time_.realTime = now;
    time_.unscaledDeltaTime = float(real);
    time_.deltaTime = float(std::min<double>(real, TimeState::maximumDeltaTime) * time_.timeScale);
    time_.time += time_.deltaTime;
}

void Runtime::runFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    while (fixedAccumulator_ >= TimeState::fixedDeltaTime - 1e-9 && steps < 20) {
        fixedAccumulator_ -= TimeState::fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        world_->callPass(World::Pass::FixedStep);
        auto& systems = services_->systems();
        for (size_t i = 0; i < systems.size(); ++i) systems[i]->fixedStep(*this, TimeState::fixedDeltaTime);
        time_.inFixedStep = false;
    }
}

void Runtime::runOverlay() {
    services_->gui().beginPass();
    world_->callPass(World::Pass::Overlay);
    services_->gui().endPass();
}

void Runtime::notifyAppPause(bool paused) { world_->notifyAppPause(paused); }

}  // namespace tp
