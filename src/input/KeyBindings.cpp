/*
 * Maps the names of keys and pad buttons to the actions they ask for, using one shared table that
 * starts from the defaults and can be replaced whole. A lookup scans the table and returns the
 * actions of all rows that name the input, leaving the choice between them to the caller. Separate
 * lists of known names give the standard spelling; the lookups don't consult them.
 */
#include "input/KeyBindings.h"

#include <array>

#include "platform/TextCase.h"

namespace tp::app {

namespace {
// Built once, on first use. The spelling here is what a match without regard to case gives back,
// so letters are held as capitals.
const std::vector<std::string>& keyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"Return", "Escape", "Backspace", "Tab", "Space", "Up", "Down", "Left", "Right",
                                      "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt",
                                      "Home", "End", "PageUp", "PageDown", "Insert", "Delete", "Keypad Enter",
                                      "AC Back", "-", "=", "[", "]", ";", "'", ",", ".", "/", "`", "\\"};
        for (char c = 'A'; c <= 'Z'; ++c) n.push_back(std::string(1, c));
        for (char c = '0'; c <= '9'; ++c) n.push_back(std::string(1, c));
        for (int f = 1; f <= 12; ++f) n.push_back("F" + std::to_string(f));
        return n;
    }();
    return names;
}

const std::array<const char*, 15> kPadButtons = {"a", "b", "x", "y", "back", "guide", "start", "leftstick",
                                                 "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown",
                                                 "dpleft", "dpright"};

// Returns the list's own spelling, so "RETURN" gives "Return". Empty can stand for no match
// because no listed name is empty.
std::string find(std::string_view name, const auto& list) {
    std::string want = lowercase(name);
    for (const auto& n : list)
        if (lowercase(n) == want) return n;
    return {};
}

bool has(const std::vector<std::string>& names, std::string_view name) {
    std::string want = lowercase(name);
    for (const auto& n : names)
        if (lowercase(n) == want) return true;
    return false;
}
}  // namespace

// Every caller gets the same object, so a set() changes the bindings for all of them.
KeyBindings& KeyBindings::instance() {
    static KeyBindings bindings;
    return bindings;
}

// An empty list leaves an action without that kind of input: Throttle has no pad button here, and
// FocusPrevious has no key.
std::vector<KeyBindings::Binding> KeyBindings::defaults() {
    using A = InputAction;
    return {
        {A::SteerLeft, {"Left", "A"}, {"dpleft"}},
        {A::SteerRight, {"Right", "D"}, {"dpright"}},
        {A::Throttle, {"Up", "W"}, {}},
        {A::Reverse, {"Down", "S"}, {}},
        {A::Brake, {"Space"}, {"a"}},
        {A::FocusUp, {"Up", "W"}, {"dpup"}},
        {A::FocusDown, {"Down", "S"}, {"dpdown"}},
        {A::FocusLeft, {"Left", "A"}, {"dpleft"}},
        {A::FocusRight, {"Right", "D"}, {"dpright"}},
        {A::FocusNext, {"Tab"}, {"rightshoulder"}},
        {A::FocusPrevious, {}, {"leftshoulder"}},
        {A::Press, {"Return", "Keypad Enter", "Space"}, {"a"}},
        {A::Back, {"Escape", "AC Back", "Backspace"}, {"b", "back"}},
        {A::Pause, {"P"}, {"start"}},
        {A::Fullscreen, {"F11"}, {}},
        {A::Screenshot, {"F12"}, {}},
        {A::Respawn, {"R"}, {"y"}},
        {A::Camera, {"C"}, {"x"}},
    };
}

// With the defaults "Space" gives Brake, then Press, in table order; a name that no row holds
// gives an empty list.
std::vector<InputAction> KeyBindings::forKey(std::string_view name) const {
    std::vector<InputAction> out;
    for (const auto& b : bindings_)
        if (has(b.keys, name)) out.push_back(b.action);
    return out;
}

// Pad names are matched apart from key names: with the defaults "a" means Brake and Press here,
// but SteerLeft and FocusLeft as a key.
std::vector<InputAction> KeyBindings::forPadButton(std::string_view name) const {
    std::vector<InputAction> out;
    for (const auto& b : bindings_)
        if (has(b.padButtons, name)) out.push_back(b.action);
    return out;
}

bool KeyBindings::knownKey(std::string_view name) { return !keyName(name).empty(); }
bool KeyBindings::knownPadButton(std::string_view name) { return !padButtonName(name).empty(); }
std::string KeyBindings::keyName(std::string_view name) { return find(name, keyNames()); }
std::string KeyBindings::padButtonName(std::string_view name) { return find(name, kPadButtons); }

}  // namespace tp::app
