#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "input/KeyBindings.h"
#include "input/MenuNavigator.h"
#include "input/VehicleInput.h"
#include "platform/EngineSystem.h"

namespace tp::app {

// The keyboard and the game pads, for the window and for scenarios alike: key
// and button presses by name (KeyBindings says what each does), the pad's
// stick and triggers and the on-screen pedals as analog controls. A menu in
// front (a full-screen layer, or no vehicle in play) takes the menu actions;
// otherwise the driving keys drive the vehicle in play. Presses act at once;
// held keys drive, and held arrows repeat, from the start of every frame.
// A key acts only where it went down: one held for driving never reaches a
// panel that opens under it, and one held on a panel neither drives nor
// repeats on the next panel, until it is let go and pressed again.
class PlayerInput : public EngineSystem {
public:
    static PlayerInput* of(Runtime& rt);

    // False when the name is no key / no pad button (see KeyBindings).
    bool keyDown(Runtime& rt, std::string_view name);
    void keyUp(Runtime& rt, std::string_view name);
    bool padDown(Runtime& rt, std::string_view button);
    void padUp(Runtime& rt, std::string_view button);
    // Pad stick and triggers, on-screen pedals: set before each frame.
    void setAnalog(const DriveControls& drive, glm::vec2 stick);
    // Everything let go without acting (the window lost the focus).
    void releaseAll();
    void pointerUsed() { menu_.hide(); }
    // A click or a touch: the on-screen driving controls come back.
    void pointerPressed() {
        pointerUsed();
        touchHidden_ = false;
        drivenByKeys_ = 0;
    }
    // The on-screen wheel or arrows and pedals make way once the vehicle has
    // been driven with keys or a pad for a few seconds, until the next click
    // or touch. A phone never drives by keys, so it keeps them.
    static constexpr double kTouchControlsAfter = 3.0;
    bool touchControlsHidden() const { return touchHidden_; }

    // What the keys and pads ask of the vehicle now.
    DriveControls controls() const;
    MenuNavigator& menu() { return menu_; }
    // The focus to draw: only while a menu is in front and the keys or a pad
    // were used last.
    Widget* focus(Runtime& rt);
    // Whether a menu takes the arrows now.
    static bool menuInFront(Runtime& rt);

    // The window's own keys; a run without a window has none.
    std::function<void()> onFullscreen;
    std::function<void()> onScreenshot;

    void pumpEvents(Runtime& rt) override;

private:
    struct Held {
        std::string name;
        bool pad;
        double since;     // real seconds
        double repeatAt;  // next repeat of a held direction
        int layer;        // the menu layer in front when it went down
        bool drives;      // it went down with nothing in front of the drive
    };
    bool press(Runtime& rt, const std::string& name, bool pad);
    void release(const std::string& name, bool pad);
    bool act(Runtime& rt, InputAction action, bool menu, const Held& from);
    std::vector<InputAction> actionsOf(const Held& h) const;
    // A key that also drives, in a level (Space brakes).
    bool drivesInLevel(const Held& h) const;
    void repeatHeld(Runtime& rt, double now);
    void stickNavigation(Runtime& rt, double now);
    // While a full-screen ad covers the game, nothing reaches it.
    static bool covered();

    std::vector<Held> held_;
    DriveControls analog_;
    glm::vec2 stick_{0};
    double stickRepeatAt_ = -1;
    int stickLayer_ = -1;  // the layer in front when the stick was pushed
    void syncBindings(Runtime& rt);
    MenuNavigator menu_;
    VehicleInput vehicle_;
    int bindingsRevision_ = -1;
    bool touchHidden_ = false;
    double drivenByKeys_ = 0;  // real seconds of driving by keys or pad since the pointer went down
    double lastPump_ = -1;  // of the player's bindings last put in KeyBindings
};

}  // namespace tp::app
