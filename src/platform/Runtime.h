#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/EngineSystem.h"
#include "platform/HeldFileWrites.h"
#include "platform/Object.h"
#include "platform/ImmediateGui.h"
#include "platform/PreferencesStore.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/Settings.h"
#include "platform/SystemServices.h"
#include "platform/Words.h"

namespace tp {

struct TimeState {
    double time = 0;          // scaled seconds since start
    double realTime = 0;      // real seconds since start
    float deltaTime = 0;      // scaled
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

struct SceneLoadOp {
    float progress = 0;
    bool activateWhenReady = true;
    bool isDone = false;

    static constexpr const char* kTypeName = "SceneLoadOp";
    template <class Builder>
    static void describe(Builder& t) {
        t.state("progress", &SceneLoadOp::progress)
            .state("activateWhenReady", &SceneLoadOp::activateWhenReady)
            .state("isDone", &SceneLoadOp::isDone);
    }
};

// The engine context: owns the scenes and every service the game reaches
// (store, audio, clocks, system, SDK simulations), and runs the frame loop.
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

    // One frame, in this order: input (done by the runner) -> pending SDK
    // events -> onFirstFrame of new components -> fixed steps (onFixedStep, physics,
    // trigger and contact calls) -> onFrame -> timed sequences -> delayed calls
    // -> onLateFrame -> overlay pass -> deferred destroys -> pending scene load
    // -> a retry of unsaved store and file writes.
    void frame();
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Objects
    Object& createObject(std::string name, Object* parent = nullptr);
    // A copy of a template (prefab) or loaded object, created and shown at once.
    Object* spawn(Object& original, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
    Object* spawn(Object& original, Object* parent = nullptr);
    void destroy(Object& object, float delay = 0);
    void destroy(Component& component);
    void keepAcrossLoads(Object& object);

    // Scenes: loads take effect at the end of the frame.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    std::shared_ptr<SceneLoadOp> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoadOp> loadSceneAsync(int buildIndex);
    // Immediately; on error nothing of the new scene stays and the old one is kept.
    std::optional<std::string> loadSceneNow(std::string_view nameOrIndex);
    // Replaces the active scene with one already built (tests, tools).
    std::optional<std::string> loadSceneNowStaged(SceneLoader::Staged staged) {
        unloadActive();
        commitScene(std::move(staged));
        return std::nullopt;
    }
    const Scene& activeScene() const { return active_; }
    const Scene& persistentScene() const { return persistent_; }
    const std::vector<std::string>& buildScenes() const { return loader_.buildScenes(); }
    bool sceneLoadPending() const { return pendingLoad_.has_value() || !asyncLoads_.empty(); }
    SceneLoader& loader() { return loader_; }

    // Lookup: the active scene first, then the objects that survive loads.
    template <class T>
    T* findFirst(bool includeInactive = false) const {
        T* found = nullptr;
        forEachComponent(includeInactive, [&](Component& c) { return (found = componentAs<T>(c)) != nullptr; });
        return found;
    }
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachComponent(includeInactive, [&](Component& c) {
            if (auto* t = componentAs<T>(c)) out.push_back(t);
            return false;
        });
        return out;
    }
    // The component as a T, or null. Whether its type is a T is asked of
    // dynamic_cast once per registered type: a failing cast compares type
    // names all the way up the hierarchy, and lookups try every component.
    template <class T>
    static T* componentAs(Component& c) {
        uint32_t slot = c.typeSlot();
        if (slot == 0) return dynamic_cast<T*>(&c);
        thread_local std::vector<int8_t> known;  // by slot: 0 not asked yet, 1 a T, -1 not
        if (slot >= known.size()) known.resize(slot + 1, 0);
        int8_t& k = known[slot];
        if (k == 0) k = dynamic_cast<T*>(&c) ? 1 : -1;
        return k > 0 ? dynamic_cast<T*>(&c) : nullptr;
    }
    // Visits live components in scene order; stop by returning true.
    template <class Fn>
    void forEachComponent(bool includeInactive, Fn&& fn) const {
        for (const Scene* s : {&active_, &persistent_})
            for (auto& r : s->roots)
                if (visitComponents(*r, includeInactive, fn)) return;
    }
    template <class Fn>
    void forEachObject(Fn&& fn) const {
        for (const Scene* s : {&active_, &persistent_})
            for (auto& r : s->roots) visitObjects(*r, fn);
    }
    Object* findPath(std::string_view path) const;
    Object* findByName(std::string_view name) const;

    // Time
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    Clock& clock() { return *clock_; }
    DateTimeClock& dateTime() { return *dateTime_; }

    // Services
    PreferencesStore& prefs() { return *prefs_; }
    // Whole files of progress (ghosts) not written yet, retried with the store's writes.
    HeldFileWrites& heldFiles() { return heldFiles_; }
    // Something earned in this run is only in memory: the store's or a file's writes are held.
    bool hasUnsavedProgress() const { return prefs_->hasUnsavedWrites() || !heldFiles_.empty(); }
    AudioDevice& audio() { return *audio_; }
    SystemServices& system() { return system_; }
    ImmediateGui& gui() { return gui_; }
    Settings& settings() { return settings_; }
    Words& words() { return words_; }
    const Words& words() const { return words_; }
    // Shows the game in `language` from now on; the texts already on screen
    // change with it. False with a message when there is no such catalogue.
    bool switchLanguage(const std::string& language, std::string* error = nullptr);
    const std::filesystem::path& dataDir() const { return dataDir_; }
    void setPrefs(std::unique_ptr<PreferencesStore> p) { prefs_ = std::move(p); }
    // A real device for a window (the game made its clips on the first one:
    // they move over). Sources already playing carry on on the new device.
    void setAudio(std::unique_ptr<AudioDevice> device);
    void addSystem(std::shared_ptr<EngineSystem> s) { systems_.push_back(std::move(s)); }
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    bool framesHeld() const;

    // App pause and resume notifications (focus loss, a full-screen ad).
    void notifyAppPause(bool paused);

    // Timed sequences and delayed calls (used through Component).
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutines(const Component& owner);
    int routineCount(const Component& owner) const;
    int routineCount() const;
    void invoke(Component& owner, std::function<void()> fn, float delay);
    void cancelCallsLater(const Component& owner);

    uint64_t objectCount() const;
    // Grows whenever objects or components come or go, are shown or hidden,
    // enabled or disabled: systems that mirror the scene rescan only then.
    uint64_t structureVersion() const { return structureVersion_; }
    // Counts the scenes made active, for frame timing that leaves loads out.
    uint64_t scenesLoaded() const { return scenesLoaded_; }

private:
    friend class Object;
    friend class Component;
    friend class SceneLoader;

    struct RoutineEntry {
        RoutineId id;
        const Component* ownerRaw;
        Routine::Handle handle;
        bool cancelled = false;
    };
    struct InvokeEntry {
        std::weak_ptr<Component> owner;
        const Component* ownerRaw;
        std::function<void()> fn;
        double due;
    };
    struct DelayedDestroy {
        std::weak_ptr<Object> object;
        double due;
    };

    template <class Fn>
    static bool visitComponents(Object& o, bool includeInactive, Fn& fn) {
        if (!o.inWorld_) return false;
        if (includeInactive || o.shownInTree_) {
            for (auto& c : o.components_)
                if (!c->destroyed_ && (includeInactive || c->enabled_))
                    if (fn(*c)) return true;
        }
        for (auto& ch : o.children_)
            if (visitComponents(*ch, includeInactive, fn)) return true;
        return false;
    }
    template <class Fn>
    static void visitObjects(Object& o, Fn& fn) {
        if (o.destroyPending_ && !o.inWorld_) return;
        fn(o);
        for (auto& c : o.children_) visitObjects(*c, fn);
    }
    void advanceTime();
    void runStarts();
    void runFixedSteps();
    void runUpdates();
    void runRoutines();
    void runInvokes();
    void runLateUpdates();
    void runOverlay();
    void runDestroys();
    void runSceneLoads();
    void retryUnsavedWrites();
    void compactRoutines();

    // Lifecycle plumbing
    void enterWorld(Object& root);
    void activateSubtree(Object& obj);
    void deactivateSubtree(Object& obj);
    void awakeAndEnable(Component& c);
    void destroyNow(Object& obj);
    void destroyComponentNow(Component& c);
    void unloadActive();
    void commitScene(SceneLoader::Staged staged);
    // Builds a parsed scene and, if that works, puts it in place of the active one.
    std::optional<std::string> activate(const SceneLoader::Parsed& parsed);
    std::vector<Component*>& liveComponents();
    void markDirty() {
        liveDirty_ = true;
        ++structureVersion_;
    }

    Config config_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<PreferencesStore> prefs_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<DateTimeClock> dateTime_;
    std::filesystem::path dataDir_;
    SystemServices system_;
    ImmediateGui gui_;
    Settings settings_;
    Words words_;
    SceneLoader loader_;
    std::vector<std::shared_ptr<EngineSystem>> systems_;

    Scene active_;
    Scene persistent_;
    TimeState time_;
    HeldFileWrites heldFiles_;
    double nextSaveRetry_ = 0;
    double lastReal_ = 0;
    double fixedAccumulator_ = 0;

    // Live components, and those that take each per-frame call; rebuilt when
    // objects or components come or go.
    std::vector<Component*> live_, updaters_, fixedUpdaters_, lateUpdaters_, guiUsers_;
    bool liveDirty_ = true;
    uint64_t structureVersion_ = 0;
    uint64_t scenesLoaded_ = 0;
    template <class Fn>
    void callEach(std::vector<Component*>& (Runtime::*list)(), Fn&& fn);
    std::vector<Component*>& updaters() { liveComponents(); return updaters_; }
    std::vector<Component*>& fixedUpdaters() { liveComponents(); return fixedUpdaters_; }
    std::vector<Component*>& lateUpdaters() { liveComponents(); return lateUpdaters_; }
    std::vector<Component*>& guiUsers() { liveComponents(); return guiUsers_; }
    std::vector<std::weak_ptr<Component>> pendingStart_;

    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutine_ = 1;
    int resumeDepth_ = 0;
    std::vector<InvokeEntry> invokes_;
    std::vector<std::weak_ptr<Object>> destroyQueue_;
    std::vector<std::weak_ptr<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;

    std::optional<std::string> pendingLoad_;
    struct AsyncLoad {
        std::string name;
        std::shared_ptr<SceneLoadOp> op;
        std::shared_ptr<SceneLoader::Parsed> parsed;
    };
    std::deque<AsyncLoad> asyncLoads_;
};

}  // namespace tp
