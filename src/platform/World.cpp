/*
 * Keeps the objects of the active and the persistent scene and drives their components through
 * creation, showing, frame passes, hiding and destruction. Objects come in by createObject, spawn
 * or a committed scene, the last two through enterWorld. Scene loads and destroys are normally
 * only queued, then carried out by runSceneLoads and runDestroys, so hooks can ask for them in the
 * middle of a pass. The pass lists are rebuilt lazily once liveDirty_ is set. Hooks may change the
 * tree at almost any point, so loops here run on copies and read flags again after each call.
 */
#include "platform/World.h"

#include <algorithm>
#include <functional>

#include "platform/EngineSystem.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/TypeInfo.h"

namespace tp {

World::World(Runtime& runtime, Scheduler& scheduler, Services& services, const TimeState& time)
    : runtime_(runtime), scheduler_(scheduler), services_(services), time_(time), loader_(runtime, *this) {
    active_.name = "";
    persistent_.name = "Persistent";
}

World::~World() {
    // Torn down without lifecycle calls into half-destroyed services.
    active_.roots.clear();
    persistent_.roots.clear();
}

// ---- the frame's calls ------------------------------------------------------

std::vector<Component*>& World::liveComponents() {
    // One walk fills all the lists, so every pass visits components in the same order.
    if (liveDirty_) {
        live_.clear();
        takesFixedStep_.clear();
        takesFrame_.clear();
        takesLateFrame_.clear();
        takesOverlay_.clear();
        forEachObject([&](Object& o) {
            for (auto& c : o.components_) {
                if (c->destroyed_) continue;
                live_.push_back(c.get());
                const TypeInfo* t = c->typeInfo();
                // A type without TypeInfo cannot tell which hooks it has, so it joins every list;
                // a described type joins only those its flags name.
                if (!t || t->hasOnFrame) takesFrame_.push_back(c.get());
                if (!t || t->hasOnFixedStep) takesFixedStep_.push_back(c.get());
                if (!t || t->hasOnLateFrame) takesLateFrame_.push_back(c.get());
                if (!t || t->hasOnOverlay) takesOverlay_.push_back(c.get());
            }
        });
        liveDirty_ = false;
    }
    return live_;
}

// Returns the member list itself, so a later rebuild changes what the caller holds.
std::vector<Component*>& World::takers(Pass pass) {
    liveComponents();
    switch (pass) {
        case Pass::FixedStep: return takesFixedStep_;
        case Pass::Frame: return takesFrame_;
        case Pass::LateFrame: return takesLateFrame_;
        case Pass::Overlay: break;
    }
    return takesOverlay_;
}

// The list cannot change under the pass: additions wait for the next rebuild
// and destroys only mark until the end of the frame; when something came or
// went, the rest of the pass runs on a copy.
void World::callPass(Pass pass) {
    auto call = [pass](Component* c) {
        // Read at call time, not when the list was built: an earlier component in this pass may
        // have hidden, disabled or destroyed this one.
        if (!c->firstFrameDone_ || !c->enabled_ || !c->objectActive_ || c->destroyed_) return;
        switch (pass) {
            case Pass::FixedStep: c->onFixedStep(); break;
            case Pass::Frame: c->onFrame(); break;
            case Pass::LateFrame: c->onLateFrame(); break;
            case Pass::Overlay: c->onOverlay(); break;
        }
    };
    std::vector<Component*>& list = takers(pass);
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        call(list[i]);
        // Once the flag is up, a later hook that leads to liveComponents would clear and refill
        // `list` under the loop. The copy is taken before that: after i = 2 of n = 5 it holds
        // entries 3 and 4. Newcomers are not in it.
        if (liveDirty_) {
            std::vector<Component*> rest(list.begin() + long(i) + 1, list.begin() + long(n));
            for (Component* r : rest) call(r);
            return;
        }
    }
}

void World::runFirstFrames() {
    if (awaitingFirstFrame_.empty()) return;
    // Moved out first because onFirstFrame may create components, which join the member list and
    // wait for the next call.
    auto waiting = std::move(awaitingFirstFrame_);
    awaitingFirstFrame_.clear();
    for (auto& w : waiting) {
        auto c = w.lock();
        if (!c || c->destroyed_ || c->firstFrameDone_) continue;
        // An object already on its way out (a duplicate singleton) never first runs.
        if (c->object_->destroyPending_) continue;
        if (!c->isShownAndEnabled()) {
            awaitingFirstFrame_.push_back(w);  // first runs when shown
            continue;
        }
        // callPass skips a component until this is set, so its passes begin only after its first
        // frame.
        c->firstFrameDone_ = true;
        c->onFirstFrame();
    }
}

void World::runDestroys() {
    if (!delayedDestroys_.empty()) {
        // Entries not yet due move to the front in their old order; those from `it` on are due. An
        // object destroyed at time 2 with delay 0.5 goes once the time reaches 2.5, the small
        // margin absorbing rounding in the sum.
        auto it = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                        [&](const DelayedDestroy& d) { return d.due > time_.time + 1e-9; });
        for (auto d = it; d != delayedDestroys_.end(); ++d)
            if (auto o = d->object.lock()) destroy(*o);
        delayedDestroys_.erase(it, delayedDestroys_.end());
    }
    // Destroying may queue more destroys (onDestroyed handlers); drain them all.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Taken out of the member before the loop, since onDestroyed may push to the same queue;
        // the outer loop picks those up. Objects go before components, and a component that went
        // with its object is then turned away by its destroyed_ flag.
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& w : objects)
            if (auto o = w.lock()) destroyNow(*o);
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& w : comps)
            if (auto c = w.lock()) destroyComponentNow(*c);
    }
    scheduler_.dropFinished();
}

void World::runSceneLoads() {
    if (pendingLoad_) {
        std::string name = *pendingLoad_;
        // Cleared before loading, so a loadScene call made by a hook of the new scene survives
        // until the next run.
        pendingLoad_.reset();
        asyncLoads_.clear();  // a synchronous load wins over a held one
        if (auto err = loadSceneNow(name)) Log::error(*err);
        return;
    }
    if (!asyncLoads_.empty()) {
        auto& a = asyncLoads_.front();
        // Only the front load is looked at, so one held back by activateWhenReady also holds those
        // queued behind it.
        if (a.op->ready && a.op->activateWhenReady) {
            // Taken off the queue before activation, whose hooks may queue further loads; `a` is
            // not to be used after the pop.
            AsyncLoad load = std::move(a);
            asyncLoads_.pop_front();
            if (auto err = activate(*load.parsed)) Log::error(*err);
            else load.op->progress = 1.0f;
            // Set on failure too, so a waiting caller is released. Progress reaches 1 only on
            // success and otherwise stays at kReadProgress.
            load.op->isDone = true;
        }
    }
}

void World::notifyAppPause(bool paused) {
    // A copy, because onAppPause may change the tree and cause a rebuild. Only creation counts
    // here: disabled or hidden components hear of the pause as well.
    std::vector<Component*> snapshot = liveComponents();
    for (Component* c : snapshot)
        if (c->created_ && !c->destroyed_) c->onAppPause(paused);
}

// ---- scenes ---------------------------------------------------------------

void World::loadScene(std::string_view name) { pendingLoad_ = std::string(name); }

// The index travels as text, "3" for 3, because resolveSceneName takes a name or an index.
void World::loadScene(int buildIndex) { pendingLoad_ = std::to_string(buildIndex); }

std::shared_ptr<SceneLoadOp> World::loadSceneAsync(int buildIndex) {
    return loadSceneAsync(std::to_string(buildIndex));
}

std::shared_ptr<SceneLoadOp> World::loadSceneAsync(std::string_view nameOrIndex) {
    auto op = std::make_shared<SceneLoadOp>();
    auto name = loader_.resolveSceneName(nameOrIndex);
    AsyncLoad load{name.value_or(std::string(nameOrIndex)), op, nullptr};
    if (name) {
        // Parsed now (the files are small); what callers rely on is that the
        // load waits, ready, until allowed, and that objects are made on the
        // main thread at activation.
        load.parsed = loader_.parseScene(*name);
    } else {
        // An unknown scene still gets an op and a place in the queue; its error travels with it to
        // the activation instead of being reported here.
        load.parsed = std::make_shared<SceneLoader::Parsed>();
        load.parsed->error = "no scene named '" + std::string(nameOrIndex) + "' in the build list";
    }
    op->progress = SceneLoadOp::kReadProgress;
    op->ready = true;
    asyncLoads_.push_back(std::move(load));
    return op;
}

std::optional<std::string> World::loadSceneNow(std::string_view nameOrIndex) {
    auto name = loader_.resolveSceneName(nameOrIndex);
    if (!name) return "no scene named '" + std::string(nameOrIndex) + "' in the build list";
    return activate(*loader_.parseScene(*name));
}

// The scene is already built, so the result is always nullopt.
std::optional<std::string> World::loadSceneNowStaged(SceneLoader::Staged staged) {
    unloadActive();
    commitScene(std::move(staged));
    return std::nullopt;
}

std::optional<std::string> World::activate(const SceneLoader::Parsed& parsed) {
    // Built before the old scene is touched: if this fails, the current scene stays up and only
    // the message comes back.
    auto built = loader_.build(parsed);
    if (auto* err = std::get_if<std::string>(&built)) return *err;
    unloadActive();
    commitScene(std::move(std::get<SceneLoader::Staged>(built)));
    return std::nullopt;
}

void World::unloadActive() {
    auto& systems = services_.systems();
    // Systems hear of it while the old objects still exist. The size is read on each turn, so a
    // system added during the loop is reached too.
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->sceneUnloading(runtime_);
    // A copy, because destroyNow detaches each root from its scene.
    auto roots = active_.roots;
    for (auto& r : roots) destroyNow(*r);
    active_.roots.clear();
    // Destroy handlers may have queued more; nothing of the old scene may survive.
    runDestroys();
    structureChanged();
}

void World::commitScene(SceneLoader::Staged staged) {
    ++scenesLoaded_;
    active_.name = staged.name;
    active_.buildIndex = staged.buildIndex;
    active_.roots.clear();
    // All roots join the scene before the first hook runs. The second loop goes over `staged`, not
    // active_.roots, which hooks may extend through createObject or spawn.
    for (auto& r : staged.roots) {
        r->scene_ = &active_;
        active_.roots.push_back(r);
    }
    // Created and shown object by object, in scene order.
    for (auto& r : staged.roots) enterWorld(*r);
    structureChanged();
}

bool World::switchLanguage(const std::string& language, std::string* error) {
    Words& words = services_.words();
    // A full copy, because use() replaces the reverse map that leads from the texts on screen back
    // to their ids.
    Words before = words;
    if (!words.use(language, error)) return false;
    for (Scene* s : {&active_, &persistent_})
        for (auto& r : s->roots) words.retranslateTree(*r, before);
    structureChanged();
    return true;
}

void World::enterWorld(Object& root) {
    // Scene data holds English; the player reads it in their language from the start.
    services_.words().translateTree(root);
    // The whole tree is marked before any hook runs: createObject copies inWorld_ from the parent,
    // and findPath passes over roots without it.
    std::function<void(Object&)> mark = [&](Object& o) {
        o.inWorld_ = true;
        for (auto& c : o.children_) mark(*c);
    };
    mark(root);
    bool parentActive = root.parent_ ? root.parent_->shownInTree_ : true;
    // A root that is not to be shown only gets its flags refreshed; no onCreate runs for it here.
    if (parentActive && root.shownSelf_) showSubtree(root);
    else root.refreshActive(parentActive);
}

// ---- lifecycle --------------------------------------------------------------

void World::createAndShow(Component& c) {
    if (c.destroyed_) return;
    if (!c.created_) {
        // Set before the hook, so a nested show cannot create the component twice.
        c.created_ = true;
        c.onCreate();
        if (!c.firstFrameDone_) awaitingFirstFrame_.push_back(c.weak_from_this());
    }
    // Tested after onCreate, which may have disabled, hidden or destroyed the component.
    // shownDelivered_ pairs each onShown with one onHidden.
    if (c.enabled_ && !c.shownDelivered_ && !c.destroyed_ && c.object_->shownInTree_) {
        c.shownDelivered_ = true;
        c.onShown();
    }
}

void World::showSubtree(Object& obj) {
    // Children are visited in order; a handler that hides something mid-way is
    // respected because each step re-reads the flags.
    bool parentActive = obj.parent_ ? obj.parent_->shownInTree_ : true;
    if (!parentActive || !obj.shownSelf_ || obj.shownInTree_) return;
    // Must come before the components, as createAndShow delivers onShown only under a shown
    // object; it also makes a nested call for the same object return at once.
    obj.setShownInTree(true);
    // Copied, since onCreate and onShown may add or remove components.
    auto comps = obj.components_;
    for (auto& c : comps) {
        if (!obj.shownInTree_) return;
        createAndShow(*c);
    }
    auto kids = obj.children_;
    for (auto& k : kids)
        if (obj.shownInTree_ && k->shownSelf_) showSubtree(*k);
        else k->setShownInTree(false);
    structureChanged();
}

void World::hideSubtree(Object& obj) {
    if (!obj.shownInTree_) return;
    auto kids = obj.children_;
    // Goes dark before any onHidden runs, so a hook that looks at its object already finds it
    // hidden.
    obj.setShownInTree(false);
    auto comps = obj.components_;
    for (auto& c : comps) {
        // Stopped even for a component that never got onShown; only the hook depends on that.
        scheduler_.stopSequences(c.get());
        if (c->shownDelivered_ && !c->destroyed_) {
            c->shownDelivered_ = false;
            c->onHidden();
        }
    }
    for (auto& k : kids) {
        // A child keeps its own flag; only its place in the hierarchy goes dark.
        bool was = k->shownInTree_;
        // A child already dark is left alone. hideSubtree returns at once unless the flag is on,
        // so it has to be on when the call starts.
        if (was) {
            k->setShownInTree(true);
            hideSubtree(*k);
        }
    }
    structureChanged();
}

void World::destroyNow(Object& obj) {
    // Keeps the object alive to the end of the function, as detach may let go of the last other
    // owner.
    std::shared_ptr<Object> keep = obj.shared_from_this();
    // Hiding covers the whole subtree before any destroy hook. For parent P with child C the order
    // is P.onHidden, C.onHidden, C.onDestroyed, P.onDestroyed.
    if (obj.shownInTree_) hideSubtree(obj);
    std::function<void(Object&)> destroyAll = [&](Object& o) {
        for (auto& k : std::vector(o.children_)) destroyAll(*k);
        for (auto& c : std::vector(o.components_)) {
            if (c->destroyed_) continue;
            scheduler_.stopSequences(c.get());
            scheduler_.cancelCallsLater(c.get());
            // A component that was never created gets no onDestroyed.
            if (c->created_) c->onDestroyed();
            c->destroyed_ = true;
        }
        o.inWorld_ = false;
    };
    destroyAll(obj);
    obj.detach();
    structureChanged();
}

void World::destroyComponentNow(Component& c) {
    // Covers a component queued twice and one whose object was destroyed first; in both cases the
    // hooks have already run.
    if (c.destroyed_) return;
    // Holds the component while its hooks run and is also the value looked for when it is erased
    // from the object's list.
    auto keep = c.shared_from_this();
    scheduler_.stopSequences(&c);
    scheduler_.cancelCallsLater(&c);
    if (c.shownDelivered_) {
        c.shownDelivered_ = false;
        c.onHidden();
    }
    if (c.created_) c.onDestroyed();
    c.destroyed_ = true;
    auto& list = c.object_->components_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    structureChanged();
}

// ---- objects ----------------------------------------------------------------

Object& World::createObject(std::string name, Object* parent) {
    auto obj = std::make_shared<Object>(this, std::move(name));
    if (parent) {
        obj->linkParent(parent);
        parent->children_.push_back(obj);
        // Under a parent outside the world the child stays dark and unmarked until enterWorld is
        // called on that tree.
        obj->inWorld_ = parent->inWorld_;
        obj->setShownInTree(parent->shownInTree_ && obj->inWorld_);
    } else {
        obj->scene_ = &active_;
        active_.roots.push_back(obj);
        obj->inWorld_ = true;
        obj->setShownInTree(true);
    }
    structureChanged();
    // The scene or the parent holds the owning pointer; the caller gets only a reference.
    return *obj;
}

Object* World::spawn(Object& original, Object* parent) {
    return spawn(original, original.transform().localPosition, original.transform().localRotation, parent);
}

Object* World::spawn(Object& original, const Vec3& position, const Quat& rotation, Object* parent) {
    auto made = loader_.copy(original);
    if (auto* err = std::get_if<std::string>(&made)) {
        Log::error("spawn " + original.name + ": " + *err);
        return nullptr;
    }
    auto obj = std::get<std::shared_ptr<Object>>(made);
    // The copy of a template must not count as a template itself.
    obj->isTemplate = false;
    if (parent) {
        obj->linkParent(parent);
        parent->children_.push_back(obj);
    } else {
        obj->scene_ = &active_;
        active_.roots.push_back(obj);
    }
    // Placed after linking and before enterWorld, so onCreate and onShown already find the object
    // in its tree and in position.
    obj->transform().setPosition(position);
    obj->transform().setRotation(rotation);
    // A copy put under a parent outside the world waits, without hooks, until that parent's tree
    // enters.
    if (!parent || parent->inWorld_) enterWorld(*obj);
    structureChanged();
    return obj.get();
}

void World::destroy(Object& object, float delay) {
    if (delay > 0) {
        // destroyPending_ stays unset, so until it is due the object behaves like any other. The
        // weak pointer lets it go earlier by another way.
        delayedDestroys_.push_back({object.weak_from_this(), time_.time + delay});
        return;
    }
    // A second call before the queue is drained adds nothing. Until then the object stays in the
    // tree and its components still take part in passes.
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.push_back(object.weak_from_this());
}

void World::destroy(Component& component) { componentDestroyQueue_.push_back(component.weak_from_this()); }

void World::keepAcrossLoads(Object& object) {
    // Works on the root, so everything in the same tree survives loads along with the object.
    Object* root = object.root();
    if (root->scene_ == &persistent_) return;
    // Taken before detach, because the scene's list may hold the only owning pointer.
    auto self = root->shared_from_this();
    root->detach();
    root->scene_ = &persistent_;
    persistent_.roots.push_back(self);
    structureChanged();
}

// ---- lookup -----------------------------------------------------------------

Object* World::findPath(std::string_view path) const {
    // "Hud/Score/Text" looks for a root "Hud" and hands "Score/Text" to its find. If that fails,
    // the search goes on with other roots of the same name, the active scene before the persistent
    // one. Hidden roots count too, unlike in findByName.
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

Object* World::findByName(std::string_view name) const {
    Object* found = nullptr;
    forEachObject([&](Object& o) {
        // The walk is not cut short, so the !found test is what keeps the first match.
        if (!found && o.shownInTree_ && o.name == name) found = &o;
    });
    return found;
}

// Counted by a full walk on each call; no running total is kept.
uint64_t World::objectCount() const {
    uint64_t n = 0;
    forEachObject([&](Object&) { ++n; });
    return n;
}

}  // namespace tp
