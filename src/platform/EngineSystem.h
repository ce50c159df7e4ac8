#pragma once

namespace tp {

class Runtime;

// A subsystem the frame loop drives: physics, the SDK simulations. The order
// of the hooks within a frame is fixed in Runtime::frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Pending events from outside (SDK callbacks); runs even while frames are held.
    virtual void pumpEvents(Runtime&) {}
    // True while the game's frames must stop (a full-screen ad covers the app).
    virtual bool holdsFrames() const { return false; }
    // One fixed physics step of dt scaled seconds, after every onFixedStep.
    virtual void fixedStep(Runtime&, double /*dt*/) {}
    // Before the active scene's objects are destroyed by a scene load.
    virtual void sceneUnloading(Runtime&) {}
};

}  // namespace tp
