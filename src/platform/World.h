#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/ObjectHost.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"

namespace tp {

class Runtime;
class Scheduler;
class Services;
struct TimeState;

// A scene loading in the background. `ready`: parsed, waiting for
// `activateWhenReady` to make its objects. `progress` is what a loading bar
// shows: the reading counts for nine tenths of the way, making the objects
// for the last tenth, so a waiting load reads 0.9 (the splash screen waits
// for that figure).
struct SceneLoadOp {
    static constexpr float kReadProgress = 0.9f;
    float progress = 0;
    bool ready = false;
    bool activateWhenReady = true;
    bool isDone = false;

    static constexpr const char* kTypeName = "SceneLoadOp";
    template <class Builder>
    static void describe(Builder& t) {
        t.state("progress", &SceneLoadOp::progress)
            .state("ready", &SceneLoadOp::ready)
            .state("activateWhenReady", &SceneLoadOp::activateWhenReady)
            .state("isDone", &SceneLoadOp::isDone);
    }
};

// The objects of the loaded scenes: making, copying and destroying them,
// loading scenes, finding things, and the lifecycle calls all that sets off.
// The active scene comes first everywhere, then the objects that survive loads.
class World final : public ObjectHost {
public:
    World(Runtime& runtime, Scheduler& scheduler, Services& services, const TimeState& time);
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects
    Object& createObject(std::string name, Object* parent = nullptr);
    // A copy of a template (prefab) or loaded object, created and shown at once.
    Object* spawn(Object& original, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
    Object* spawn(Object& original, Object* parent = nullptr);
    // At the end of the frame (or after delay scaled seconds).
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
    std::optional<std::string> loadSceneNowStaged(SceneLoader::Staged staged);
    Scene& activeScene() override { return active_; }
    const Scene& activeScene() const { return active_; }
    const Scene& persistentScene() const override { return persistent_; }
    bool sceneLoadPending() const { return pendingLoad_.has_value() || !asyncLoads_.empty(); }
    SceneLoader& loader() { return loader_; }

    // Lookup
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

    // Shows the game in `language` from now on; the texts already on screen
    // change with it. False with a message when there is no such catalogue.
    bool switchLanguage(const std::string& language, std::string* error = nullptr);
    Object* findByName(std::string_view name) const;

    uint64_t objectCount() const;
    // Grows whenever objects or components come or go, are shown or hidden,
    // enabled or disabled: systems that mirror the scene rescan only then.
    uint64_t structureVersion() const { return structureVersion_; }
    // Counts the scenes made active, for frame timing that leaves loads out.
    uint64_t scenesLoaded() const { return scenesLoaded_; }

    // What objects ask of their world.
    void showSubtree(Object& object) override;
    void hideSubtree(Object& object) override;
    void createAndShow(Component& component) override;
    void structureChanged() override {
        liveDirty_ = true;
        ++structureVersion_;
    }
    Scheduler& scheduler() override { return scheduler_; }
    Runtime& runtime() override { return runtime_; }

private:
    friend class Runtime;
    // The frame's calls, each over the components that take it; Runtime::frame orders them.
    enum class Pass { FixedStep, Frame, LateFrame, Overlay };
    void runFirstFrames();
    void callPass(Pass pass);
    void runDestroys();
    void runSceneLoads();
    void notifyAppPause(bool paused);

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

    void enterWorld(Object& root);
    void destroyNow(Object& obj);
    void destroyComponentNow(Component& c);
    void unloadActive();
    void commitScene(SceneLoader::Staged staged);
    // Builds a parsed scene and, if that works, puts it in place of the active one.
    std::optional<std::string> activate(const SceneLoader::Parsed& parsed);
    std::vector<Component*>& liveComponents();
    std::vector<Component*>& takers(Pass pass);

    Runtime& runtime_;
    Scheduler& scheduler_;
    Services& services_;
    const TimeState& time_;
    SceneLoader loader_;
    Scene active_;
    Scene persistent_;

    // Live components, and those that take each per-frame call; rebuilt when
    // objects or components come or go.
    std::vector<Component*> live_, takesFixedStep_, takesFrame_, takesLateFrame_, takesOverlay_;
    bool liveDirty_ = true;
    uint64_t structureVersion_ = 0;
    uint64_t scenesLoaded_ = 0;
    std::vector<std::weak_ptr<Component>> awaitingFirstFrame_;

    struct DelayedDestroy {
        std::weak_ptr<Object> object;
        double due;
    };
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
