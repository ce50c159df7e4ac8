#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Ref.h"
#include "platform/Routine.h"

namespace tp {

class Object;
class ObjectHost;
class Transform;
class Runtime;
class Collider;
struct Collision;
struct TypeInfo;
// Each component type describes its fields and methods to one of these.
template <class T>
class TypeBuilder;

// Base of every behaviour. The engine calls the lifecycle methods in the order
// Runtime::frame documents; none of them is ever called on a destroyed component.
class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component();

    // Lifecycle, in the order of Runtime::frame.
    virtual void onCreate() {}                    // created
    virtual void onShown() {}                 // shown
    virtual void onFirstFrame() {}                    // first run, before the first onFrame
    virtual void onFrame() {}                   // every frame
    virtual void onFixedStep() {}              // every physics step
    virtual void onLateFrame() {}               // every frame, after timed sequences
    virtual void onTriggerEntered(Collider&) {}
    virtual void onTriggerStayed(Collider&) {}
    virtual void onTriggerLeft(Collider&) {}
    virtual void onContact(const Collision&) {}
    virtual void onHidden() {}                // hidden
    virtual void onDestroyed() {}
    virtual void onAppPause(bool /*paused*/) {}
    virtual void onOverlay() {}                    // immediate-mode overlay pass

    // Checked after scene data is read; a message fails the load.
    virtual std::optional<std::string> validate() const { return std::nullopt; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool destroyed() const { return destroyed_; }
    // Enabled, created and on an object shown in the hierarchy.
    bool isShownAndEnabled() const;

    Object& object() const { return *object_; }
    Transform& transform() const { return *transform_; }
    Runtime& runtime() const;
    const TypeInfo* typeInfo() const;
    // The registered type's number (from 1), 0 for a type never registered.
    uint32_t typeSlot() const {
        if (!typeSlot_) typeInfo();
        return typeSlot_;
    }
    std::string_view typeName() const;

    template <class T>
    T* findComponent() const;

    // Timed sequences: run at once up to the first wait, then resumed by the
    // engine. Owned by this component; all stop when it is destroyed or its
    // object is hidden.
    RoutineId startSequence(Routine routine);
    void stopSequence(RoutineId id);
    void stopSequences();
    int runningSequences() const;

    // Delayed calls in scaled time; dropped when the component is destroyed.
    void callLater(std::function<void()> fn, float delay);
    // By method name, through the type registry.
    void callLater(std::string_view method, float delay);
    void cancelCallsLater();

    template <class T>
    Ref<T> ref() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

private:
    friend class Object;
    friend class World;
    friend class SceneLoader;
    Object* object_ = nullptr;
    ObjectHost* host_ = nullptr;      // the object's, set with it
    Transform* transform_ = nullptr;  // the object's, set with it
    bool enabled_ = true;
    bool created_ = false;          // onCreate delivered
    bool firstFrameDone_ = false;   // onFirstFrame delivered
    bool destroyed_ = false;
    bool shownDelivered_ = false;   // onShown delivered without a matching onHidden
    bool objectActive_ = false;     // mirror of the object's shownInTree
    // The registry's entry, looked up once: the frame loop asks for it whenever the scene changes.
    mutable const TypeInfo* typeInfo_ = nullptr;
    mutable uint32_t typeSlot_ = 0;
};

}  // namespace tp
