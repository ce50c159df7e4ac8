#include "platform/Runtime.h"

#include <algorithm>

#include "platform/AudioSource.h"
#include "platform/Log.h"
#include "platform/MemoryPreferences.h"
#include "platform/TypeRegistry.h"

namespace tp {

Runtime::Runtime(Config config)
    : config_(std::move(config)),
      clock_(config_.clock ? std::move(config_.clock) : std::make_unique<ManualClock>()),
      prefs_(config_.prefs ? std::move(config_.prefs) : std::make_unique<MemoryPreferences>()),
      audio_(config_.audio ? std::move(config_.audio) : std::make_unique<AudioDevice>()),
      dateTime_(config_.dateTime ? std::move(config_.dateTime)
                : dynamic_cast<ManualClock*>(clock_.get()) ? std::make_unique<DateTimeClock>(clock_.get())
                                                            : std::make_unique<DateTimeClock>()),
      dataDir_(config_.dataDir),
      loader_(*this) {
    active_.name = "";
    persistent_.name = "Persistent";
    loader_.setAssetsDir(config_.assetsDir);
    if (std::filesystem::exists(config_.assetsDir / "settings.json"))
        if (auto err = settings_.load(config_.assetsDir / "settings.json")) Log::error(*err);
    lastReal_ = clock_->now();
}

Runtime::~Runtime() {
    // Tear down without lifecycle calls into half-destroyed services.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    invokes_.clear();
    active_.roots.clear();
    persistent_.roots.clear();
}

void Runtime::setAudio(std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    for (auto& [name, clip] : audio_->clips()) device->registerClip(clip);
    device->setPaused(audio_->paused());
    audio_ = std::move(device);
    forEachComponent(false, [&](Component& c) {
        if (auto* src = dynamic_cast<AudioSource*>(&c); src && src->isPlaying && src->clip)
            audio_->play(*src, src->clip, false, src->volume);
        return false;
    });
}

// ---- frame loop -----------------------------------------------------------

void Runtime::frame() {
    // By index: a system may be added from inside a hook (one made on first use).
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->pumpEvents(*this);
    if (framesHeld()) {
        // Under a full-screen ad the app is covered: real time runs on, the game does not.
        clock_->frameDone();
        time_.realTime = clock_->now();
        lastReal_ = time_.realTime;
        return;
    }
    advanceTime();
    audio_->setFrame(time_.frameCount);
    runStarts();
    runFixedSteps();
    runUpdates();
    runRoutines();
    runInvokes();
    runLateUpdates();
    runOverlay();
    runDestroys();
    runSceneLoads();
    retryUnsavedWrites();
    clock_->frameDone();
}

// A store that could not commit (a full disk) keeps the writes in memory; it
// tries again every few seconds of real time, so they land once there is room.
void Runtime::retryUnsavedWrites() {
    constexpr double kRetrySeconds = 2;
    if (!hasUnsavedProgress() || time_.realTime < nextSaveRetry_) return;
    nextSaveRetry_ = time_.realTime + kRetrySeconds;
    if (prefs_->hasUnsavedWrites()) prefs_->saveUnsaved();
    // Files after the store: what lands with a file (a record's time) goes to the store next.
    if (!heldFiles_.empty()) heldFiles_.retry();
}

bool Runtime::framesHeld() const {
    for (auto& s : systems_)
        if (s->holdsFrames()) return true;
    return false;
}

void Runtime::advanceTime() {
    double now = clock_->now();
    double real = std::max(0.0, now - lastReal_);
    lastReal_ = now;
    time_.frameCount++;
    time_.realTime = now;
    time_.unscaledDeltaTime = float(real);
    time_.deltaTime = float(std::min<double>(real, TimeState::maximumDeltaTime) * time_.timeScale);
    time_.time += time_.deltaTime;
}

std::vector<Component*>& Runtime::liveComponents() {
    if (liveDirty_) {
        live_.clear();
        updaters_.clear();
        fixedUpdaters_.clear();
        lateUpdaters_.clear();
        guiUsers_.clear();
        forEachObject([&](Object& o) {
            for (auto& c : o.components_) {
                if (c->destroyed_) continue;
                live_.push_back(c.get());
                const TypeInfo* t = c->typeInfo();
                if (!t || t->hasOnFrame) updaters_.push_back(c.get());
                if (!t || t->hasOnFixedStep) fixedUpdaters_.push_back(c.get());
                if (!t || t->hasOnLateFrame) lateUpdaters_.push_back(c.get());
                if (!t || t->hasOnOverlay) guiUsers_.push_back(c.get());
            }
        });
        liveDirty_ = false;
    }
    return live_;
}

// Calls fn on each component of a list. The list cannot change under us:
// additions wait for the next rebuild and destroys only mark until the end of
// the frame; when something came or went, the rest of the pass runs on a copy.
template <class Fn>
void Runtime::callEach(std::vector<Component*>& (Runtime::*get)(), Fn&& fn) {
    std::vector<Component*>& list = (this->*get)();
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->started_ && c->enabled_ && c->objectActive_ && !c->destroyed_) fn(c);
        if (liveDirty_) {
            std::vector<Component*> rest(list.begin() + long(i) + 1, list.begin() + long(n));
            for (Component* r : rest)
                if (r->started_ && r->enabled_ && r->objectActive_ && !r->destroyed_) fn(r);
            return;
        }
    }
}

void Runtime::runStarts() {
    if (pendingStart_.empty()) return;
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& w : pending) {
        auto c = w.lock();
        if (!c || c->destroyed_ || c->started_) continue;
        // An object already on its way out (a duplicate singleton) never first runs.
        if (c->object_->destroyPending_) continue;
        if (!c->isShownAndEnabled()) {
            pendingStart_.push_back(w);  // first runs when shown
            continue;
        }
        c->started_ = true;
        c->onFirstFrame();
    }
}

void Runtime::runFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    while (fixedAccumulator_ >= TimeState::fixedDeltaTime - 1e-9 && steps < 20) {
        fixedAccumulator_ -= TimeState::fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        callEach(&Runtime::fixedUpdaters, [](Component* c) { c->onFixedStep(); });
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(*this, TimeState::fixedDeltaTime);
        time_.inFixedStep = false;
    }
}

void Runtime::runUpdates() {
    callEach(&Runtime::updaters, [](Component* c) { c->onFrame(); });
}

void Runtime::runLateUpdates() {
    callEach(&Runtime::lateUpdaters, [](Component* c) { c->onLateFrame(); });
}

void Runtime::runRoutines() {
    ++resumeDepth_;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.cancelled || !e.handle) continue;
        auto& p = e.handle.promise();
        bool ready = false;
        if (time_.frameCount > p.frameAfter) {
            switch (p.wait) {
                case Routine::WaitKind::None:
                case Routine::WaitKind::NextFrame: ready = true; break;
                case Routine::WaitKind::Scaled: ready = time_.time >= p.wakeAt - 1e-9; break;
                case Routine::WaitKind::Realtime: ready = time_.realTime >= p.wakeAt - 1e-9; break;
            }
        }
        if (!ready) continue;
        Routine::Handle h = e.handle;
        h.resume();
        // routines_ may have grown (and moved) during resume.
        RoutineEntry& again = routines_[i];
        if (h.done()) again.cancelled = true;
    }
    --resumeDepth_;
    compactRoutines();
}

void Runtime::compactRoutines() {
    // Never destroy a coroutine frame while some coroutine is executing.
    if (resumeDepth_ > 0) return;
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](RoutineEntry& e) {
        if (!e.cancelled) return false;
        if (e.handle) e.handle.destroy();
        return true;
    });
    routines_.erase(it, routines_.end());
}

void Runtime::runInvokes() {
    if (invokes_.empty()) return;
    std::vector<InvokeEntry> due;
    auto it = std::stable_partition(invokes_.begin(), invokes_.end(),
                                    [&](const InvokeEntry& e) { return e.due > time_.time + 1e-9; });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(invokes_.end()));
    invokes_.erase(it, invokes_.end());
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
    for (auto& e : due) {
        auto owner = e.owner.lock();
        if (!owner || owner->destroyed_) continue;
        e.fn();
    }
}

void Runtime::runOverlay() {
    gui_.beginPass();
    callEach(&Runtime::guiUsers, [](Component* c) { c->onOverlay(); });
    gui_.endPass();
}

void Runtime::runDestroys() {
    if (!delayedDestroys_.empty()) {
        auto it = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                        [&](const DelayedDestroy& d) { return d.due > time_.time + 1e-9; });
        for (auto d = it; d != delayedDestroys_.end(); ++d)
            if (auto o = d->object.lock()) destroy(*o);
        delayedDestroys_.erase(it, delayedDestroys_.end());
    }
    // Destroying may queue more destroys (onDestroyed handlers); drain them all.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& w : objects)
            if (auto o = w.lock()) destroyNow(*o);
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& w : comps)
            if (auto c = w.lock()) destroyComponentNow(*c);
    }
    compactRoutines();
}

void Runtime::runSceneLoads() {
    if (pendingLoad_) {
        std::string name = *pendingLoad_;
        pendingLoad_.reset();
        asyncLoads_.clear();  // a synchronous load wins over a held one
        if (auto err = loadSceneNow(name)) Log::error(*err);
        return;
    }
    if (!asyncLoads_.empty()) {
        auto& a = asyncLoads_.front();
        if (a.op->progress >= 0.9f && a.op->activateWhenReady) {
            AsyncLoad load = std::move(a);
            asyncLoads_.pop_front();
            if (auto err = activate(*load.parsed)) Log::error(*err);
            else load.op->progress = 1.0f;
            load.op->isDone = true;
        }
    }
}

// ---- scenes ---------------------------------------------------------------

void Runtime::loadScene(std::string_view name) { pendingLoad_ = std::string(name); }

void Runtime::loadScene(int buildIndex) { pendingLoad_ = std::to_string(buildIndex); }

std::shared_ptr<SceneLoadOp> Runtime::loadSceneAsync(int buildIndex) {
    return loadSceneAsync(std::to_string(buildIndex));
}

std::shared_ptr<SceneLoadOp> Runtime::loadSceneAsync(std::string_view nameOrIndex) {
    auto op = std::make_shared<SceneLoadOp>();
    auto name = loader_.resolveSceneName(nameOrIndex);
    AsyncLoad load{name.value_or(std::string(nameOrIndex)), op, nullptr};
    if (name) {
        // Parsed now (the files are small); what callers rely on is the hold at
        // 0.9 and that objects are made on the main thread at activation.
        load.parsed = loader_.parseScene(*name);
    } else {
        load.parsed = std::make_shared<SceneLoader::Parsed>();
        load.parsed->error = "no scene named '" + std::string(nameOrIndex) + "' in the build list";
    }
    op->progress = 0.9f;
    asyncLoads_.push_back(std::move(load));
    return op;
}

std::optional<std::string> Runtime::loadSceneNow(std::string_view nameOrIndex) {
    auto name = loader_.resolveSceneName(nameOrIndex);
    if (!name) return "no scene named '" + std::string(nameOrIndex) + "' in the build list";
    return activate(*loader_.parseScene(*name));
}

std::optional<std::string> Runtime::activate(const SceneLoader::Parsed& parsed) {
    auto built = loader_.build(parsed);
    if (auto* err = std::get_if<std::string>(&built)) return *err;
    unloadActive();
    commitScene(std::move(std::get<SceneLoader::Staged>(built)));
    return std::nullopt;
}

void Runtime::unloadActive() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloading(*this);
    auto roots = active_.roots;
    for (auto& r : roots) destroyNow(*r);
    active_.roots.clear();
    // Destroy handlers may have queued more; nothing of the old scene may survive.
    runDestroys();
    markDirty();
}

void Runtime::commitScene(SceneLoader::Staged staged) {
    ++scenesLoaded_;
    active_.name = staged.name;
    active_.buildIndex = staged.buildIndex;
    active_.roots.clear();
    for (auto& r : staged.roots) {
        r->scene_ = &active_;
        active_.roots.push_back(r);
    }
    // Created and shown object by object, in scene order.
    for (auto& r : staged.roots) enterWorld(*r);
    markDirty();
}

bool Runtime::switchLanguage(const std::string& language, std::string* error) {
    Words before = words_;
    if (!words_.use(language, error)) return false;
    for (Scene* s : {&active_, &persistent_})
        for (auto& r : s->roots) words_.retranslateTree(*r, before);
    markDirty();
    return true;
}

void Runtime::enterWorld(Object& root) {
    // Scene data holds English; the player reads it in their language from the start.
    words_.translateTree(root);
    std::function<void(Object&)> mark = [&](Object& o) {
        o.inWorld_ = true;
        for (auto& c : o.children_) mark(*c);
    };
    mark(root);
    bool parentActive = root.parent_ ? root.parent_->shownInTree_ : true;
    if (parentActive && root.shownSelf_) activateSubtree(root);
    else root.refreshActive(parentActive);
}

// ---- lifecycle --------------------------------------------------------------

void Runtime::awakeAndEnable(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.onCreate();
        if (!c.started_) pendingStart_.push_back(c.weak_from_this());
    }
    if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.object_->shownInTree_) {
        c.enabledCalled_ = true;
        c.onShown();
    }
}

void Runtime::activateSubtree(Object& obj) {
    // Children are visited in order; a handler that hides something mid-way is
    // respected because each step re-reads the flags.
    bool parentActive = obj.parent_ ? obj.parent_->shownInTree_ : true;
    if (!parentActive || !obj.shownSelf_ || obj.shownInTree_) return;
    obj.setShownInTree(true);
    auto comps = obj.components_;
    for (auto& c : comps) {
        if (!obj.shownInTree_) return;
        awakeAndEnable(*c);
    }
    auto kids = obj.children_;
    for (auto& k : kids)
        if (obj.shownInTree_ && k->shownSelf_) activateSubtree(*k);
        else k->setShownInTree(false);
    markDirty();
}

void Runtime::deactivateSubtree(Object& obj) {
    if (!obj.shownInTree_) return;
    auto kids = obj.children_;
    obj.setShownInTree(false);
    auto comps = obj.components_;
    for (auto& c : comps) {
        stopRoutines(*c);
        if (c->enabledCalled_ && !c->destroyed_) {
            c->enabledCalled_ = false;
            c->onHidden();
        }
    }
    for (auto& k : kids) {
        // A child keeps its own flag; only its place in the hierarchy goes dark.
        bool was = k->shownInTree_;
        if (was) {
            k->setShownInTree(true);
            deactivateSubtree(*k);
        }
    }
    markDirty();
}

void Runtime::destroyNow(Object& obj) {
    std::shared_ptr<Object> keep = obj.shared_from_this();
    if (obj.shownInTree_) deactivateSubtree(obj);
    std::function<void(Object&)> destroyAll = [&](Object& o) {
        for (auto& k : std::vector(o.children_)) destroyAll(*k);
        for (auto& c : std::vector(o.components_)) {
            if (c->destroyed_) continue;
            stopRoutines(*c);
            cancelCallsLater(*c);
            if (c->awoken_) c->onDestroyed();
            c->destroyed_ = true;
        }
        o.inWorld_ = false;
    };
    destroyAll(obj);
    obj.detach();
    markDirty();
}

void Runtime::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    auto keep = c.shared_from_this();
    stopRoutines(c);
    cancelCallsLater(c);
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onHidden();
    }
    if (c.awoken_) c.onDestroyed();
    c.destroyed_ = true;
    auto& list = c.object_->components_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    markDirty();
}

// ---- objects ----------------------------------------------------------------

Object& Runtime::createObject(std::string name, Object* parent) {
    auto obj = std::make_shared<Object>(this, std::move(name));
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
        obj->inWorld_ = parent->inWorld_;
        obj->setShownInTree(parent->shownInTree_ && obj->inWorld_);
    } else {
        obj->scene_ = &active_;
        active_.roots.push_back(obj);
        obj->inWorld_ = true;
        obj->setShownInTree(true);
    }
    markDirty();
    return *obj;
}

Object* Runtime::spawn(Object& original, Object* parent) {
    return spawn(original, original.transform().localPosition, original.transform().localRotation, parent);
}

Object* Runtime::spawn(Object& original, const Vec3& position, const Quat& rotation, Object* parent) {
    auto made = loader_.copy(original);
    if (auto* err = std::get_if<std::string>(&made)) {
        Log::error("spawn " + original.name + ": " + *err);
        return nullptr;
    }
    auto obj = std::get<std::shared_ptr<Object>>(made);
    obj->isTemplate = false;
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
    } else {
        obj->scene_ = &active_;
        active_.roots.push_back(obj);
    }
    obj->transform().setPosition(position);
    obj->transform().setRotation(rotation);
    if (!parent || parent->inWorld_) enterWorld(*obj);
    markDirty();
    return obj.get();
}

void Runtime::destroy(Object& object, float delay) {
    if (delay > 0) {
        delayedDestroys_.push_back({object.weak_from_this(), time_.time + delay});
        return;
    }
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.push_back(object.weak_from_this());
}

void Runtime::destroy(Component& component) { componentDestroyQueue_.push_back(component.weak_from_this()); }

void Runtime::keepAcrossLoads(Object& object) {
    Object* root = object.root();
    if (root->scene_ == &persistent_) return;
    auto self = root->shared_from_this();
    root->detach();
    root->scene_ = &persistent_;
    persistent_.roots.push_back(self);
    markDirty();
}

// ---- lookup -----------------------------------------------------------------

Object* Runtime::findPath(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const Scene* s : {&active_, &persistent_})
        for (auto& r : s->roots) {
            if (r->name != head || !r->inWorld_) continue;
            if (slash == std::string_view::npos) return r.get();
            if (auto* f = r->find(path.substr(slash + 1))) return f;
        }
    return nullptr;
}

Object* Runtime::findByName(std::string_view name) const {
    Object* found = nullptr;
    forEachObject([&](Object& o) {
        if (!found && o.shownInTree_ && o.name == name) found = &o;
    });
    return found;
}

uint64_t Runtime::objectCount() const {
    uint64_t n = 0;
    forEachObject([&](Object&) { ++n; });
    return n;
}

void Runtime::notifyAppPause(bool paused) {
    std::vector<Component*> snapshot = liveComponents();
    for (Component* c : snapshot)
        if (c->awoken_ && !c->destroyed_) c->onAppPause(paused);
}

// ---- timed sequences and delayed calls --------------------------------------

RoutineId Runtime::startRoutine(Component& owner, Routine routine) {
    if (!routine || owner.destroyed_ || !owner.object_->shownInTree_) return 0;
    Routine::Handle h = routine.release();
    h.promise().runtime = this;
    h.promise().frameAfter = time_.frameCount;
    RoutineId id = nextRoutine_++;
    routines_.push_back({id, &owner, h, false});
    // Runs at once up to its first wait: when the start returns, the first
    // step of the sequence has been done.
    ++resumeDepth_;
    h.resume();
    --resumeDepth_;
    for (auto& e : routines_)
        if (e.id == id) {
            if (h.done()) e.cancelled = true;
            break;
        }
    compactRoutines();
    return id;
}

void Runtime::stopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id) e.cancelled = true;
    compactRoutines();
}

void Runtime::stopRoutines(const Component& owner) {
    bool any = false;
    for (auto& e : routines_)
        if (e.ownerRaw == &owner && !e.cancelled) {
            e.cancelled = true;
            any = true;
        }
    if (any) compactRoutines();
}

int Runtime::routineCount(const Component& owner) const {
    int n = 0;
    for (auto& e : routines_)
        if (e.ownerRaw == &owner && !e.cancelled) ++n;
    return n;
}

int Runtime::routineCount() const {
    int n = 0;
    for (auto& e : routines_)
        if (!e.cancelled) ++n;
    return n;
}

void Runtime::invoke(Component& owner, std::function<void()> fn, float delay) {
    invokes_.push_back({owner.weak_from_this(), &owner, std::move(fn), time_.time + std::max(0.0f, delay)});
}

void Runtime::cancelCallsLater(const Component& owner) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [&](auto& e) { return e.ownerRaw == &owner; }),
                   invokes_.end());
}

}  // namespace tp
