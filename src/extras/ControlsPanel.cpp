/*
 * Builds the controls page from the action table and runs the rebinding of one slot at a time. A
 * click on a cell puts its "action.slot" path in `listening`; from then on the input that offerKey
 * and offerPad receive goes to the panel, until a name is bound, Escape is pressed, the controls
 * are reset or the panel is hidden. The panel keeps no bindings of its own: it loads them from the
 * store for each label refresh and each press.
 */
#include "extras/ControlsPanel.h"

#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "progress/AudioManager.h"

namespace trailpark {

namespace {
constexpr float kTop = 290, kRowStep = 80;
constexpr const char* kAlwaysKeys = tp::phrase(
    "Escape: pause, back, close\nEnter / pad a: choose\nArrows, Tab / pad d-pad: move between buttons\n"
    "Pad stick and triggers: steer and drive\nF11: full screen\nF12: screenshot");
// Left of the screen's bottom-right corner, where the settings' medium rectangle sits.
constexpr float kSlotX[ControlBindings::kSlots] = {-400, -120, 160};

// The one spelling of a path: `listening` holds it, the cells' clicks pass it and refresh()
// compares against it.
std::string slotPath(const std::string& action, ControlBindings::Slot s) {
    return action + "." + ControlBindings::slotName(s);
}

// "throttle.key2" gives "throttle" and Key2. An empty text has no dot and fails, which is how
// pressed() does nothing when no slot waits. After a false return the outputs may be partly
// written and are not to be used.
bool parse(const std::string& text, std::string& action, ControlBindings::Slot& slot) {
    auto dot = text.find('.');
    if (dot == std::string::npos) return false;
    action = text.substr(0, dot);
    std::string s = text.substr(dot + 1);
    for (int i = 0; i < ControlBindings::kSlots; ++i)
        if (s == ControlBindings::slotName(ControlBindings::Slot(i))) {
            slot = ControlBindings::Slot(i);
            for (const auto& a : ControlBindings::actions())
                if (a.name == action) return true;
        }
    return false;
}

void click() {
    if (auto* audio = AudioManager::Instance.get()) audio->PlaySFX("Button");
}
}  // namespace

void ControlsPanel::onShown() {
    // The widgets are made at the first show and kept. This has to come before refresh(), which
    // does nothing without rows.
    if (!rows_) build();
    listening.clear();
    say("");
    refresh();
}

// Once this is empty, offerKey and offerPad hand names back, so a closed page does not go on
// taking input.
void ControlsPanel::onHidden() { listening.clear(); }

void ControlsPanel::build() {
    auto& rt = runtime();
    tp::Object& rows = rt.world().createObject("Rows", &object());
    // Marks the page as built and is where refresh() starts its search for the cells.
    rows_ = rows.ref();
    const tp::Words& words = rt.services().words();
    const char* heads[ControlBindings::kSlots] = {tp::phrase("Key"), tp::phrase("Other key"), tp::phrase("Pad button")};
    for (int s = 0; s < ControlBindings::kSlots; ++s) {
        auto& head = rt.world().createObject(std::string("Head") + ControlBindings::slotName(ControlBindings::Slot(s)), &rows)
                         .attach<tp::Text>();
        head.text = words.tr(heads[s]);
        head.anchor = {0.5f, 0.5f};
        head.pos = {kSlotX[s], kTop + 70};
        head.size = {260, 50};
        head.fontSize = 32;
        head.color = {0.72f, 0.77f, 0.82f, 1};
    }
    const auto& list = ControlBindings::actions();
    for (size_t i = 0; i < list.size(); ++i) {
        // The first row stands at 290 and the eighth, camera, at 290 - 7 * 80 = -270. Cells are 68
        // high, which leaves 12 between rows.
        float y = kTop - kRowStep * float(i);
        // A row has no widget of its own, so its cells are placed on the panel.
        tp::Object& row = rt.world().createObject(list[i].name, &rows);
        auto& title = rt.world().createObject("Title", &row).attach<tp::Text>();
        title.text = words.tr(list[i].title);
        title.alignment = "left";
        title.anchor = {0.5f, 0.5f};
        title.pos = {-740, y};
        title.size = {300, 70};
        title.fontSize = 40;
        for (int s = 0; s < ControlBindings::kSlots; ++s) {
            auto slot = ControlBindings::Slot(s);
            // Named by slot under a row named by action, because refresh() finds the cell as
            // "throttle/key2".
            tp::Object& cell = rt.world().createObject(ControlBindings::slotName(slot), &row);
            auto& b = cell.attach<tp::Button>();
            b.anchor = {0.5f, 0.5f};
            b.pos = {kSlotX[s], y};
            b.size = {260, 68};
            b.color = slot == ControlBindings::Pad ? tp::Color{0.36f, 0.3f, 0.55f, 1} : tp::Color{0.22f, 0.4f, 0.62f, 1};
            std::string path = slotPath(list[i].name, slot);
            // The click holds a reference instead of `this`, so it does nothing once the panel is
            // gone.
            auto self = ref<ControlsPanel>();
            b.onClick.addCall([self, path] {
                if (auto* p = self.get()) p->Listen(path);
            });
        }
    }
    // The keys that act whatever the bindings: with these the list names every key that does something.
    auto& fixed = rt.world().createObject("AlwaysKeys", &object()).attach<tp::Text>();
    fixed.text = words.tr(kAlwaysKeys);
    fixed.alignment = "left upper";
    fixed.anchor = {0.5f, 0.5f};
    fixed.pos = {660, 190};
    fixed.size = {520, 340};
    fixed.fontSize = 30;
    fixed.color = {0.72f, 0.77f, 0.82f, 1};
    tp::Object& reset = rt.world().createObject("Reset", &object());
    auto& r = reset.attach<tp::Button>();
    r.label = words.tr("Reset");
    r.color = {0.85f, 0.45f, 0.15f, 1};
    r.anchor = {0.5f, 0.0f};
    r.pos = {-240, 70};
    r.size = {260, 90};
    auto self = ref<ControlsPanel>();
    r.onClick.addCall([self] {
        if (auto* p = self.get()) p->Reset();
    });
}

// Rewrites the cell labels only; headings and titles keep the words they were built with.
void ControlsPanel::refresh() {
    auto* rows = rows_.get();
    if (!rows) return;
    // Read from the store each time, so the cells show what load() makes of it.
    ControlBindings bindings = ControlBindings::load(runtime().services().prefs());
    for (const auto& a : ControlBindings::actions())
        for (int s = 0; s < ControlBindings::kSlots; ++s) {
            auto slot = ControlBindings::Slot(s);
            auto* cell = rows->find(a.name + "/" + ControlBindings::slotName(slot));
            auto* b = cell ? cell->findComponent<tp::Button>() : nullptr;
            if (!b) continue;
            const std::string& name = bindings.get(a.name, slot);
            if (listening == slotPath(a.name, slot))
                b->label = slot == ControlBindings::Pad ? runtime().services().words().tr("press a button")
                                                        : runtime().services().words().tr("press a key");
            else
                b->label = name.empty() ? "-" : ControlBindings::label(name, slot == ControlBindings::Pad);
        }
}

void ControlsPanel::say(const std::string& text) {
    if (auto* t = message.get()) t->text = text;
}

void ControlsPanel::Listen(std::string actionDotSlot) {
    std::string action;
    ControlBindings::Slot slot;
    // An unknown path leaves a wait already under way untouched.
    if (!parse(actionDotSlot, action, slot)) return;
    click();
    // Clicking a second cell simply moves the wait, and refresh() gives the first cell its name
    // back.
    listening = actionDotSlot;
    const tp::Words& words = runtime().services().words();
    say(slot == ControlBindings::Pad ? words.tr("Press a pad button (Escape to keep it)")
                                     : words.tr("Press a key (Escape to keep it)"));
    refresh();
}

void ControlsPanel::pressed(const std::string& name, bool pad) {
    std::string action;
    ControlBindings::Slot slot;
    if (!parse(listening, action, slot)) return;
    // A key pressed while a pad button is awaited, or the reverse, is dropped and the wait goes
    // on.
    if ((slot == ControlBindings::Pad) != pad) return;
    // Loaded afresh, so the name is checked against the changes stored so far.
    ControlBindings bindings = ControlBindings::load(runtime().services().prefs());
    auto result = bindings.rebind(runtime().services().prefs(), action, slot, name);
    // After a refusal the slot keeps listening, so the player can read why and press something
    // else.
    if (!result.ok) {
        const tp::Words& words = runtime().services().words();
        say(result.reason.empty() ? result.message
                                  : words.trf(result.reason, {{"key", ControlBindings::label(name, pad)}, {"control", words.tr(result.control)}}));
        return;
    }
    // Cleared ahead of refresh(), or the cell would still ask for a press.
    listening.clear();
    say("");
    refresh();
}

void ControlsPanel::KeyPressed(std::string name) {
    if (listening.empty()) return;
    // Caught here because pressed() would drop it while a pad slot waits, and rebind() would
    // refuse it for a key slot. It ends both kinds of wait and leaves the binding alone.
    if (name == "Escape") {
        listening.clear();
        say("");
        refresh();
        return;
    }
    pressed(name, false);
}

void ControlsPanel::PadPressed(std::string name) {
    if (!listening.empty()) pressed(name, true);
}

void ControlsPanel::Reset() {
    click();
    // The store is reset before refresh(), which reads the labels back from it.
    ControlBindings::reset(runtime().services().prefs());
    listening.clear();
    say(runtime().services().words().tr("Controls are back to their defaults"));
    refresh();
}

// The result says whether a slot was waiting, not whether the key was bound: a refused key also
// returns true, so the caller can tell it was taken here.
bool ControlsPanel::offerKey(tp::Runtime& rt, const std::string& name) {
    auto* panel = rt.world().findFirst<ControlsPanel>();
    if (!panel || panel->listening.empty()) return false;
    panel->KeyPressed(name);
    return true;
}

// The same holds for the pad: a button pressed while a key is awaited changes nothing but still
// returns true.
bool ControlsPanel::offerPad(tp::Runtime& rt, const std::string& name) {
    auto* panel = rt.world().findFirst<ControlsPanel>();
    if (!panel || panel->listening.empty()) return false;
    panel->PadPressed(name);
    return true;
}

void ControlsPanel::describe(tp::TypeBuilder<ControlsPanel>& t) {
    t.field("message", &ControlsPanel::message)
        .state("listening", &ControlsPanel::listening)
        .method("Listen", &ControlsPanel::Listen)
        .method("KeyPressed", &ControlsPanel::KeyPressed)
        .method("PadPressed", &ControlsPanel::PadPressed)
        .method("Reset", &ControlsPanel::Reset);
}

}  // namespace trailpark
