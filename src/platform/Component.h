#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Ref.h"
#include "platform/Routine.h"

namespace tp {

class GameObject;
class Transform;
class Runtime;
class Collider;
struct Collision;
struct TypeInfo;

// Base of every behaviour. The engine calls the lifecycle methods in the order
// Runtime.h documents; none of them is ever called on a destroyed component.
class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component();

    // Lifecycle, named after the engine the game was designed for.
    virtual void Awake() {}                    // created
    virtual void OnEnable() {}                 // shown
    virtual void Start() {}                    // first run, before the first Update
    virtual void Update() {}                   // every frame
    virtual void FixedUpdate() {}              // every physics step
    virtual void LateUpdate() {}               // every frame, after timed sequences
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnDisable() {}                // hidden
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnGUI() {}                    // immediate-mode overlay pass

    // Checked after scene data is read; a message fails the load.
    virtual std::optional<std::string> validate() const { return std::nullopt; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, awake and on an object shown in the hierarchy.
    bool isActiveAndEnabled() const;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Runtime& runtime() const;
    const TypeInfo* typeInfo() const;
    std::string_view typeName() const;

    template <class T>
    T* GetComponent() const;

    // Timed sequences: run at once up to the first wait, then resumed by the
    // engine. Owned by this component; all stop when it is destroyed or its
    // object is hidden.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    int runningCoroutines() const;

    // Delayed calls in scaled time; dropped when the component is destroyed.
    void Invoke(std::function<void()> fn, float delay);
    // By method name, through the type registry.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke();

    template <class T>
    Ref<T> ref() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

private:
    friend class GameObject;
    friend class Runtime;
    friend class SceneLoader;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered without a matching OnDisable
    bool objectActive_ = false;   // mirror of the object's activeInHierarchy
};

}  // namespace tp
