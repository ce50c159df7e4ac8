#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tp::app {

// What a key or a pad button asks for. Driving actions hold while the key is
// down; the others act once on the press.
enum class InputAction {
    SteerLeft, SteerRight, Throttle, Reverse, Brake,            // driving
    FocusUp, FocusDown, FocusLeft, FocusRight, FocusNext, FocusPrevious, Press, Back,  // menus
    Pause, Fullscreen, Screenshot,
    Respawn, Camera,  // in play only
};

// The one table of which key and which pad button does what. Keys are named
// as SDL names them ("Return", "Left", "A", "F11"), pad buttons as SDL's game
// controller names them ("a", "dpup", "start"); names match without regard to
// case. A key may serve a driving action and a menu action: which one it does
// depends on whether a menu is in front.
class KeyBindings {
public:
    struct Binding {
        InputAction action;
        std::vector<std::string> keys;
        std::vector<std::string> padButtons;
    };

    static KeyBindings& instance();
    static std::vector<Binding> defaults();

    const std::vector<Binding>& bindings() const { return bindings_; }
    void set(std::vector<Binding> bindings) { bindings_ = std::move(bindings); }

    std::vector<InputAction> forKey(std::string_view name) const;
    std::vector<InputAction> forPadButton(std::string_view name) const;

    // Names a window can report: every key of SDL's US layout that a game
    // would bind, and the game controller buttons.
    static bool knownKey(std::string_view name);
    static bool knownPadButton(std::string_view name);
    // The spelling SDL uses ("return" -> "Return"), or empty when unknown.
    static std::string keyName(std::string_view name);
    static std::string padButtonName(std::string_view name);

private:
    KeyBindings() : bindings_(defaults()) {}
    std::vector<Binding> bindings_;
};

}  // namespace tp::app
