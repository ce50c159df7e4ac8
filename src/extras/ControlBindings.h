#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PreferencesStore.h"

namespace trailpark {

// Which key and pad button drive each action. Keys are named as the window
// names them ("Up", "W", "Space"), pad buttons by their short names ("a",
// "start", "dpleft"); the pad's stick and triggers always steer and drive.
// Each action has two key slots and one pad slot, and a name serves one
// action only. Kept in the store, one string key per slot the player set.
class ControlBindings {
public:
    enum Slot { Key = 0, Key2 = 1, Pad = 2 };
    static constexpr int kSlots = 3;

    struct Action {
        std::string name;   // "throttle"
        std::string title;  // "Throttle"
        std::array<std::string, kSlots> defaults;
    };
    static const std::vector<Action>& actions();
    static const char* slotName(Slot s);

    // The defaults with the player's stored changes. A stored name that
    // another action already holds leaves the slot empty; one that names no
    // key, is one of the window's own or is too long to be a name leaves the
    // default. Each is told once with a warning naming the store's key.
    static ControlBindings load(tp::PreferencesStore& prefs);
    static ControlBindings defaults();

    const std::string& get(const std::string& action, Slot slot) const;
    // The action the key (or pad button) drives, or none.
    std::optional<std::string> actionForKey(const std::string& name) const;
    std::optional<std::string> actionForPad(const std::string& name) const;

    // Binds a name to an action's slot and saves it. Refused when another
    // action holds that name, or the key is one of the window's own (F11, F12, Escape).
    struct Result {
        bool ok = false;
        std::string message;  // why it was refused
        // The same for the player: a text of the catalogue with {key} and {control}.
        std::string reason;
        std::string control;  // the title of the control that holds the key
    };
    Result rebind(tp::PreferencesStore& prefs, const std::string& action, Slot slot, const std::string& name);
    // Every action back to its defaults; the stored changes go.
    static void reset(tp::PreferencesStore& prefs);
    // Grows with every change saved, so a window can tell when to read them again.
    static int revision();

    static bool reservedKey(const std::string& name);
    // What the controls page shows for a stored name: pad buttons as players
    // know them ("A", "LB", "D-pad left"), keys as the window names them.
    static std::string label(const std::string& name, bool pad);

    // How the window's names are known, for checking stored bindings; the
    // input layer sets it (until then every stored name is taken).
    using NameCheck = bool (*)(std::string_view name, bool pad);
    static void checkNamesWith(NameCheck check);
    // No key or button name is longer; a stored value beyond it is not read as one.
    static constexpr size_t kMaxStoredName = 32;

private:
    int indexOf(const std::string& action) const;
    std::optional<size_t> holder(const std::string& name, bool pad) const;
    std::vector<std::array<std::string, kSlots>> names_;
};

}  // namespace trailpark
