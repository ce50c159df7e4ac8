#pragma once

namespace tp {

class Component;
class Object;
class Runtime;
class Scheduler;
struct Scene;

// What objects and components ask of the world that holds them: the
// lifecycle calls that showing, hiding, moving or adding something sets off.
// The world implements it; objects know nothing more of it.
class ObjectHost {
public:
    virtual ~ObjectHost() = default;

    // The object's own flag or its parent changed: its subtree comes into or
    // goes out of view, with onShown / onHidden on the way.
    virtual void showSubtree(Object& object) = 0;
    virtual void hideSubtree(Object& object) = 0;
    // A component on a shown object in the world: created and shown, as needed.
    virtual void createAndShow(Component& component) = 0;
    // Something came, went, was shown or hidden, enabled or disabled.
    virtual void structureChanged() = 0;

    virtual Scene& activeScene() = 0;
    virtual const Scene& persistentScene() const = 0;
    virtual Scheduler& scheduler() = 0;
    virtual Runtime& runtime() = 0;
};

}  // namespace tp
