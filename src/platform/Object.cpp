/*
 * Maintains the object tree: names and paths, parent links, components and the shown state. An
 * object's own flag combines with its ancestors' into shownInTree_, which is mirrored on its
 * components. For objects in the world, changes of visibility go through the host's showSubtree
 * and hideSubtree. A root is held by its scene and any other attached object by its parent, so
 * moving one means leaving the old holder before joining the new.
 */
#include "platform/Object.h"

#include <algorithm>
#include <cassert>

#include "platform/Scene.h"
#include "platform/TypeInfo.h"

namespace tp {

Object::Object(ObjectHost* host, std::string n) : name(std::move(n)), host_(host), transform_(*this) {}

Object::~Object() = default;

void Object::setShown(bool on) {
    if (shownSelf_ == on) return;
    shownSelf_ = on;
    // Outside the world only the flag is recorded; no lifecycle calls go out.
    if (!inWorld_) return;
    bool parentActive = parent_ ? parent_->shownInTree_ : true;
    // Under a hidden parent nothing changes on screen, so the host is not called.
    if (on && parentActive)
        host_->showSubtree(*this);
    else if (!on && parentActive)
        host_->hideSubtree(*this);
}

void Object::refreshActive(bool parentActive) {
    setShownInTree(parentActive && shownSelf_);
    for (auto& c : children_) c->refreshActive(shownInTree_);
}

Object* Object::find(std::string_view path) const {
    if (path.empty() || path == ".") return const_cast<Object*>(this);
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& c : children_) {
        // Objects awaiting destruction cannot be found. Among siblings of the same name, the
        // search goes on until one holds the rest of the path.
        if (c->destroyPending_ || c->name != head) continue;
        if (slash == std::string_view::npos) return c.get();
        if (auto* f = c->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

void Object::detach() {
    // Erasing from the holder may drop the last other reference, so this one keeps the object
    // alive until the links are cleared.
    std::shared_ptr<Object> self = shared_from_this();
    auto* holder = parent_ ? &parent_->children_ : scene_ ? &scene_->roots : nullptr;
    if (holder) holder->erase(std::remove(holder->begin(), holder->end(), self), holder->end());
    linkParent(nullptr);
    scene_ = nullptr;
}

void Object::setParent(Object* newParent) {
    if (newParent == parent_) return;
    std::shared_ptr<Object> self = shared_from_this();
    detach();
    linkParent(newParent);
    if (newParent) {
        newParent->children_.push_back(self);
    } else if (inWorld_) {
        // An object in the world that loses its parent becomes a root of the active scene,
        // whichever scene it was in before.
        scene_ = &host_->activeScene();
        scene_->roots.push_back(self);
    }
    if (inWorld_) {
        // detach leaves shownInTree_ alone, so it still tells whether the object was visible under
        // its old parent.
        bool was = shownInTree_;
        bool now = (newParent ? newParent->shownInTree_ : true) && shownSelf_;
        if (was && !now) host_->hideSubtree(*this);
        else if (!was && now) host_->showSubtree(*this);
    }
    host_->structureChanged();
}

void Object::attachComponent(std::shared_ptr<Component> c) {
    assert(c && !c->object_ && "a component belongs to one object");
    // The component gets its object, host and transform first, because createAndShow may run its
    // code straight away.
    adopt(*c);
    components_.push_back(c);
    if (inWorld_ && shownInTree_) host_->createAndShow(*c);
    host_->structureChanged();
}

void Object::adopt(Component& c) {
    c.object_ = this;
    c.host_ = host_;
    c.transform_ = &transform_;
    c.objectActive_ = shownInTree_;
}

Component* Object::findComponentOfType(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyed_ && type.isInstance && type.isInstance(*c)) return c.get();
    return nullptr;
}

bool Object::persistent() const {
    const Object* r = this;
    while (r->parent_) r = r->parent_;
    // Only roots carry a scene, hence the climb to the top before comparing.
    return r->scene_ == &host_->persistentScene();
}

Object* Object::root() {
    Object* r = this;
    while (r->parent_) r = r->parent_;
    return r;
}

std::string Object::path() const {
    return parent_ ? parent_->path() + "/" + name : name;
}

}  // namespace tp
