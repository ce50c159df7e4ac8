/*
 * Holds a table of names, one row per action and one column per slot, that starts as the defaults
 * and is overlaid with what the store holds. Lookups search that table. A rebind checks the name
 * against it, then changes both the table and the store, while a reset touches the store alone.
 * Tables loaded earlier do not follow later changes, so their owners compare revision() and load
 * again.
 */
#include "extras/ControlBindings.h"

#include <atomic>
#include <set>

#include "extras/ExtrasKeys.h"
#include "platform/Log.h"
#include "platform/Words.h"

namespace trailpark {

namespace {
// Shared by all tables in the process and not stored; only a difference from the number seen
// before means anything.
std::atomic<int> gRevision{0};
// A plain pointer, unlike the counter above, so it has to be set before another thread may load.
ControlBindings::NameCheck gNameCheck = nullptr;

// Bindings are read again at every change: each bad value is told once.
void warnOnce(const std::string& key, const std::string& value, const std::string& text) {
    // The value is cut to 32 characters and its full size added, so a huge value takes little
    // memory. Two long values that share both their start and their size count as one.
    static std::set<std::string> told;
    if (told.insert(key + '\n' + value.substr(0, ControlBindings::kMaxStoredName) + '\n' + std::to_string(value.size())).second)
        tp::Log::warning(text);
}

// Names compare without case: the window says "Up", a player may write "up".
bool same(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
}  // namespace

// The defaults stand in Slot order (key, second key, pad button), and "" leaves a slot unbound. An
// entry's place in the list is also its row in names_.
const std::vector<ControlBindings::Action>& ControlBindings::actions() {
    static const std::vector<Action> list = {
        // The titles are shown through the catalogue.
        {"throttle", tp::phrase("Throttle"), {"Up", "W", ""}},
        {"reverse", tp::phrase("Reverse"), {"Down", "S", ""}},
        {"brake", tp::phrase("Brake"), {"Space", "", "a"}},
        {"steer_left", tp::phrase("Steer left"), {"Left", "A", "dpleft"}},
        {"steer_right", tp::phrase("Steer right"), {"Right", "D", "dpright"}},
        {"pause", tp::phrase("Pause"), {"P", "", "start"}},
        {"respawn", tp::phrase("Respawn"), {"R", "", "y"}},
        {"camera", tp::phrase("Camera"), {"C", "", "x"}},
    };
    return list;
}

// These words go into the store's keys and into the controls page's cell names, so changing one
// loses the bindings players saved under it.
const char* ControlBindings::slotName(Slot s) {
    switch (s) {
        case Key: return "key";
        case Key2: return "key2";
        default: return "pad";
    }
}

// The window's own keys, and Escape, which backs out of menus and of a rebinding.
bool ControlBindings::reservedKey(const std::string& name) {
    return same(name, "F11") || same(name, "F12") || same(name, "Escape");
}

std::string ControlBindings::label(const std::string& name, bool pad) {
    if (!pad) return name == "Return" ? "Enter" : name;
    static const std::pair<const char*, const char*> kPad[] = {
        {"a", "A"},          {"b", "B"},           {"x", "X"},           {"y", "Y"},
        {"back", "Back"},    {"guide", "Guide"},   {"start", "Start"},   {"leftstick", "L3"},
        {"rightstick", "R3"}, {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"dpup", "D-pad up"},
        {"dpdown", "D-pad down"}, {"dpleft", "D-pad left"}, {"dpright", "D-pad right"},
    };
    // A button missing from the list is shown under its stored name.
    for (const auto& [stored, shown] : kPad)
        if (same(name, stored)) return shown;
    return name;
}

int ControlBindings::revision() { return gRevision.load(); }

void ControlBindings::checkNamesWith(NameCheck check) { gNameCheck = check; }

// Gives names_ its rows, in the order of actions(). A table made without this has none, and get()
// would index past its end.
ControlBindings ControlBindings::defaults() {
    ControlBindings b;
    for (const Action& a : actions()) b.names_.push_back(a.defaults);
    return b;
}

ControlBindings ControlBindings::load(tp::PreferencesStore& prefs) {
    ControlBindings b = defaults();
    const auto& list = actions();
    for (size_t i = 0; i < list.size(); ++i)
        for (int s = 0; s < kSlots; ++s) {
            std::string key = extras::bindingKey(list[i].name, slotName(Slot(s)));
            // An absent key means the default, while a stored empty string counts as present and
            // empties the slot.
            if (!prefs.hasKey(key)) continue;
            std::string name = prefs.getString(key);
            auto& slot = b.names_[i][size_t(s)];
            if (name == slot) continue;
            const bool pad = s == Pad;
            std::string refused;
            // The size is tested first, so an overlong value is neither handed to the name check
            // nor copied into the log. A name of 32 bytes still passes on to the next tests; one
            // of 33 is refused.
            if (name.size() > kMaxStoredName)
                refused = "a value of " + std::to_string(name.size()) + " bytes, which is no key name";
            else if (!name.empty() && gNameCheck && !gNameCheck(name, pad))
                refused = "'" + name + "', which names no " + (pad ? "pad button" : "key");
            else if (!pad && reservedKey(name))
                refused = "'" + name + "', which belongs to the window";
            if (!refused.empty()) {
                warnOnce(key, name, key + " holds " + refused + ": the default is used");
                continue;
            }
            // Emptied before the search, or the slot would find its own old name: a stored "up"
            // differs from the default "Up" in case only and would seem taken.
            slot.clear();
            if (!name.empty() && b.holder(name, pad)) {
                warnOnce(key, name, key + " holds '" + name + "', which another control has: the slot is left empty");
                continue;
            }
            slot = name;
        }
    return b;
}

int ControlBindings::indexOf(const std::string& action) const {
    const auto& list = actions();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == action) return int(i);
    return -1;
}

// Keys and pad buttons are searched apart, because their names may differ in case only. By default
// "a" as a key finds "A" of steer_left, row 3; as a pad button it finds brake, row 2. Empty slots
// match nothing.
std::optional<size_t> ControlBindings::holder(const std::string& name, bool pad) const {
    for (size_t i = 0; i < names_.size(); ++i)
        for (int s = 0; s < kSlots; ++s)
            if ((s == Pad) == pad && !names_[i][size_t(s)].empty() && same(names_[i][size_t(s)], name)) return i;
    return std::nullopt;
}

const std::string& ControlBindings::get(const std::string& action, Slot slot) const {
    // Static, so that the reference returned for an unknown action outlives the call.
    static const std::string none;
    int i = indexOf(action);
    return i < 0 ? none : names_[size_t(i)][size_t(slot)];
}

std::optional<std::string> ControlBindings::actionForKey(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    if (auto i = holder(name, false)) return actions()[*i].name;
    return std::nullopt;
}

std::optional<std::string> ControlBindings::actionForPad(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    if (auto i = holder(name, true)) return actions()[*i].name;
    return std::nullopt;
}

ControlBindings::Result ControlBindings::rebind(tp::PreferencesStore& prefs, const std::string& action, Slot slot,
                                                const std::string& name) {
    // The refusals come before the first change, so a failed rebind leaves the table, the store
    // and the revision as they were. This first one has no reason for the player, only a message,
    // since the action comes from code and not from a key press.
    int i = indexOf(action);
    if (i < 0) return {false, "no control '" + action + "'", "", ""};
    if (name.empty()) return {false, "no key was pressed", tp::phrase("no key was pressed"), ""};
    if (slot != Pad && reservedKey(name)) {
        const char* why = tp::phrase("{key} belongs to the window");
        return {false, tp::Words::fill(why, {{"key", name}}), why, ""};
    }
    // Only another action's hold refuses the name; the action's own slots are dealt with below.
    // The reason goes back with its placeholders unfilled, for the caller to translate.
    if (auto other = holder(name, slot == Pad); other && *other != size_t(i)) {
        const char* why = tp::phrase("{key} is already {control}");
        const std::string& title = actions()[*other].title;
        return {false, tp::Words::fill(why, {{"key", name}, {"control", title}}), why, title};
    }
    auto& names = names_[size_t(i)];
    // The same name in the action's other key slot moves here.
    for (int s = 0; s < kSlots; ++s)
        if (s != slot && (s == Pad) == (slot == Pad) && same(names[size_t(s)], name)) {
            // An empty string is stored rather than the key deleted, since an absent key stands
            // for the default.
            names[size_t(s)].clear();
            prefs.setString(extras::bindingKey(action, slotName(Slot(s))), "");
        }
    names[size_t(slot)] = name;
    prefs.setString(extras::bindingKey(action, slotName(slot)), name);
    // Raised after the store is written, so whoever sees the new number reads the new names.
    ++gRevision;
    return {true, {}, {}, {}};
}

void ControlBindings::reset(tp::PreferencesStore& prefs) {
    // Deleting the keys is enough, as load() starts from the defaults. Being static, this leaves
    // existing tables unchanged until they are loaded anew.
    for (const Action& a : actions())
        for (int s = 0; s < kSlots; ++s) prefs.deleteKey(extras::bindingKey(a.name, slotName(Slot(s))));
    ++gRevision;
}

}  // namespace trailpark
