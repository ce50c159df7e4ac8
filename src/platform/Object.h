#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ObjectHost.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace tp {

struct Scene;
struct ObjectSource;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(ObjectHost* host, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag;  // none unless scene data gives one

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Shown flag of this object alone, and whether it and every ancestor are shown.
    bool shownSelf() const { return shownSelf_; }
    bool shownInTree() const { return shownInTree_; }
    void setShown(bool on);

    Object* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    Object* find(std::string_view path) const;  // "A/B/C" below this object
    void setParent(Object* parent);             // keeps the local pose

    template <class T, class... Args>
    T& attach(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attachComponent(std::move(c));
        return ref;
    }
    void attachComponent(std::shared_ptr<Component> c);

    template <class T>
    T* findComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* findInTree(bool includeInactive = false) const;
    template <class T>
    void collectInTree(std::vector<T*>& out, bool includeInactive = true) const;
    Component* findComponentOfType(const TypeInfo& type) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    Runtime& runtime() const { return host_->runtime(); }
    ObjectHost& host() const { return *host_; }
    Ref<Object> ref() { return Ref<Object>(shared_from_this()); }
    bool destroyPending() const { return destroyPending_; }
    bool persistent() const;  // survives scene loads
    Object* root();
    std::string path() const;

    // Where this object came from, so it can be copied again (templates).
    std::shared_ptr<const ObjectSource> source;
    // Templates are never shown and never get lifecycle calls.
    bool isTemplate = false;

private:
    friend class World;
    friend class SceneLoader;
    void refreshActive(bool parentActive);
    // The transform follows its parent's without asking the object.
    void linkParent(Object* parent) {
        parent_ = parent;
        transform_.parent_ = parent ? &parent->transform_ : nullptr;
    }
    // The component learns its object, before it is in the object's list.
    void adopt(Component& c);
    // Leaves its parent's children or its scene's roots, whichever holds it.
    void detach();
    // The flag is mirrored on each component so the frame loop reads one place.
    void setShownInTree(bool on) {
        shownInTree_ = on;
        for (auto& c : components_) c->objectActive_ = on;
    }

    ObjectHost* host_;
    Transform transform_;
    bool shownSelf_ = true;
    bool shownInTree_ = false;
    bool destroyPending_ = false;
    bool inWorld_ = false;  // part of a loaded scene (lifecycle calls flow)
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    std::vector<std::shared_ptr<Object>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

// Shows or hides an object a scene field names, if it still exists: scene
// fields are often left empty or outlive their object.
inline void show(const Ref<Object>& object, bool on) {
    if (auto* o = object.get()) o->setShown(on);
}

template <class T>
T* Component::findComponent() const {
    return object_->findComponent<T>();
}

template <class T>
T* Object::findInTree(bool includeInactive) const {
    if (!includeInactive && !shownInTree_ && inWorld_) return nullptr;
    if (auto* c = findComponent<T>()) return c;
    for (auto& ch : children_)
        if (auto* c = ch->findInTree<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
void Object::collectInTree(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !shownInTree_) return;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->collectInTree(out, includeInactive);
}

}  // namespace tp
