#pragma once
#include <vector>

#include "input/UiLayout.h"
#include "platform/Ref.h"

namespace tp {
class Runtime;
class Object;
class Button;
class Widget;
}  // namespace tp

namespace tp::app {

// Menus without a mouse: a focus on one of the buttons and sliders in front
// (those drawn after the topmost layer that covers the window), moved by
// direction or in reading order, pressed, or sent back. Works on the layout
// of the screen as the runtime's screen size gives it.
//
// Each layer that comes to the front (a panel opening, a new screen) starts
// afresh: the focus goes to its free choice, and `layer()` changes, so keys
// pressed before it can be told from keys pressed on it.
class MenuNavigator {
public:
    enum class Direction { Up, Down, Left, Right };
    struct Target {
        Widget* widget;
        ScreenRect rect;
        bool slider;
        int group;        // the panel or column it sits in: the enclosing widget's node, per canvas
        bool overScreen;  // on a panel over a screen of buttons (settings over the menu)
    };

    // The widgets that can take the focus now, in drawing order.
    static std::vector<Target> targets(const UiLayout& layout);
    // A full-screen layer is shown over the scene (a panel, a loading screen).
    static bool layerInFront(const UiLayout& layout);
    // A button that starts an ad or spends coins: never the first focus.
    static bool costsThePlayer(const Button& b);
    // Tab order: panel by panel (in reading order of their first items), and
    // in each, rows top to bottom, left to right.
    static void sortForTab(std::vector<Target>& targets);

    // Called every frame and before every press: notices a new layer in front.
    void follow(Runtime& rt);
    void follow(Runtime& rt, const UiLayout& layout);
    // Changes whenever another layer (or screen) comes to the front.
    int layer() const { return layer_; }

    // Each returns true when it did something the player can see.
    bool move(Runtime& rt, Direction d);
    bool step(Runtime& rt, bool backwards);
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
    // The focus among the targets: the one the player put it on, while it is
    // shown (a button greyed out for a moment keeps it), else the first choice.
    const Target* current(const std::vector<Target>& targets) const;
    bool holdsFocus(const std::vector<Target>& targets) const;
    // Where a move starts: the focus, also while it waits greyed out (added to `all` then).
    const Target* origin(const UiLayout& layout, std::vector<Target>& all) const;
    static const Target* preferred(const std::vector<Target>& targets);
    // Shows the focus; true when it was hidden (that key press only shows it).
    bool reveal(const std::vector<Target>& targets);
    void focusOn(const Target& t, bool byPlayer);

    Ref<Widget> focus_;
    bool moved_ = false;  // the player moved the focus where it is
    bool visible_ = false;
    Ref<Widget> front_;      // the layer in front when last followed
    Ref<Object> sceneRoot_;  // and the screen
    bool followed_ = false;
    int layer_ = 0;
};

}  // namespace tp::app
