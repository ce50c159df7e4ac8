#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace tp {

class Runtime;
class Scene;
struct ObjectSource;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Runtime* runtime, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Shown flag of this object alone, and whether it and every ancestor are shown.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    GameObject* parent() const { return parent_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    GameObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    GameObject* find(std::string_view path) const;  // "A/B/C" below this object
    void setParent(GameObject* parent);             // keeps the local pose

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        addComponent(std::move(c));
        return ref;
    }
    void addComponent(std::shared_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const;
    Component* getComponentByType(const TypeInfo& type) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    Runtime& runtime() const { return *runtime_; }
    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }
    bool destroyPending() const { return destroyPending_; }
    bool persistent() const;  // survives scene loads
    GameObject* root();
    std::string path() const;

    // Where this object came from, so it can be copied again (templates).
    std::shared_ptr<const ObjectSource> source;
    // Templates are never shown and never get lifecycle calls.
    bool isTemplate = false;

private:
    friend class Runtime;
    friend class Component;
    friend class SceneLoader;
    void refreshActive(bool parentActive);
    // Leaves its parent's children or its scene's roots, whichever holds it.
    void detach();
    // The flag is mirrored on each component so the frame loop reads one place.
    void setHierarchyActive(bool on) {
        activeInHierarchy_ = on;
        for (auto& c : components_) c->objectActive_ = on;
    }

    Runtime* runtime_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool inWorld_ = false;  // part of a loaded scene (lifecycle calls flow)
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

// Shows or hides an object a scene field names, if it still exists: scene
// fields are often left empty or outlive their object.
inline void show(const Ref<GameObject>& object, bool on) {
    if (auto* o = object.get()) o->SetActive(on);
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && inWorld_) return nullptr;
    if (auto* c = GetComponent<T>()) return c;
    for (auto& ch : children_)
        if (auto* c = ch->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->GetComponentsInChildren(out, includeInactive);
}

}  // namespace tp
