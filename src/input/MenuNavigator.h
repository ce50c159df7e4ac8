#pragma once
#include <vector>

#include "input/UiLayout.h"
#include "platform/Ref.h"

namespace tp {
class Runtime;
class Widget;
}  // namespace tp

namespace tp::app {

// Menus without a mouse: a focus on one of the buttons and sliders in front
// (those drawn after the topmost layer that covers the window), moved by
// direction or in reading order, pressed, or sent back. Works on the layout
// of the screen as the runtime's screen size gives it.
class MenuNavigator {
public:
    enum class Direction { Up, Down, Left, Right };
    struct Target {
        Widget* widget;
        ScreenRect rect;
        bool slider;
    };

    // The widgets that can take the focus now, in drawing order.
    static std::vector<Target> targets(const UiLayout& layout);
    // A full-screen layer is shown over the scene (a panel, a loading screen).
    static bool layerInFront(const UiLayout& layout);

    // Each returns true when it did something the player can see.
    bool move(Runtime& rt, Direction d);
    bool step(Runtime& rt, bool backwards);  // Tab order: rows top to bottom, left to right
    bool press(Runtime& rt);
    // The button that leaves the screen in front: resume, back, close, no thanks.
    bool back(Runtime& rt);
    // During play: skip the cutscene when it can be skipped, else pause.
    static bool backInPlay(Runtime& rt);
    // Resume when the pause panel is up, else pause.
    static bool togglePause(Runtime& rt);

    // The focus is drawn only once the keyboard or a pad is used, until the
    // pointer is used again.
    Widget* focused(Runtime& rt);
    bool visible() const { return visible_; }
    void hide() { visible_ = false; }

    static UiLayout layoutNow(Runtime& rt);

private:
    Widget* current(const std::vector<Target>& targets) const;
    static const Target* preferred(const std::vector<Target>& targets);
    // Shows the focus; true when it was hidden (that key press only shows it).
    bool reveal(const std::vector<Target>& targets);

    Ref<Widget> focus_;
    bool visible_ = false;
};

}  // namespace tp::app
