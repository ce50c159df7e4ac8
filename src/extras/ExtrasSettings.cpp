/*
 * Keeps the extra settings' buttons in step with the saved preferences and with the main menu's
 * settings panel. Each toggle reads the current choice from the preferences, writes the next one
 * and calls refresh, which reads them again and rewrites the labels; no copy of a choice is held
 * here. Visibility runs the other way: onLateFrame looks at the menu's panel each frame and
 * follows it.
 */
#include "extras/ExtrasSettings.h"

#include "extras/ExtrasKeys.h"
#include "extras/GhostReplay.h"
#include "extras/GraphicsChoice.h"
#include "frontend/MainMenuManager.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "progress/AudioManager.h"

namespace trailpark {

namespace {
void label(const tp::Ref<tp::Button>& b, const std::string& text) {
    if (auto* button = b.get()) button->label = text;
}

void click() {
    if (auto* audio = AudioManager::Instance.get()) audio->PlaySFX("Button");
}

std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void ExtrasSettings::onFirstFrame() {
    show(controlsPanel, false);
    refresh();
}

void ExtrasSettings::onLateFrame() {
    auto* menu = MainMenuManager::Instance.get();
    auto* settings = menu ? menu->settingPanel.get() : nullptr;
    bool open = settings && settings->shownInTree();
    // Sets the column only when its state differs from the panel's, so a steady frame changes
    // nothing.
    if (auto* c = column.get(); c && c->shownSelf() != open) c->setShown(open);
    // Leaving the settings also closes the controls panel, so it is not still open when the
    // settings come back.
    if (!open) show(controlsPanel, false);
}

void ExtrasSettings::refresh() {
    auto& rt = runtime();
    auto& prefs = rt.prefs();
    label(ghostsButton, GhostReplay::enabled(prefs) ? "GHOSTS: ON" : "GHOSTS: OFF");
    switch (GraphicsChoice::quality(prefs)) {
        case GraphicsChoice::Low: label(graphicsButton, "GRAPHICS: LOW"); break;
        case GraphicsChoice::High: label(graphicsButton, "GRAPHICS: HIGH"); break;
        // With no explicit choice the label also names what the memory rule picks on this machine.
        default: label(graphicsButton, "GRAPHICS: AUTO (" + upper(GraphicsChoice::memoryRule(rt.system().systemMemoryMB())) + ")");
    }
    switch (GraphicsChoice::counter(prefs)) {
        case GraphicsChoice::CounterOff: label(counterButton, "FPS: OFF"); break;
        case GraphicsChoice::CounterOn: label(counterButton, "FPS: ON"); break;
        default: label(counterButton, "FPS: AS LEVEL");
    }
}

void ExtrasSettings::ToggleGhosts() {
    auto& prefs = runtime().prefs();
    click();
    // An absent key counts as on, so the first press ever stores 0.
    prefs.setInt(extras::kGhostsKey, GhostReplay::enabled(prefs) ? 0 : 1);
    refresh();
}

// Auto, then low, then high, then auto again.
void ExtrasSettings::NextGraphics() {
    auto& prefs = runtime().prefs();
    click();
    // Stepping by one relies on the unset choice standing just below Low. High is 1, so its next,
    // 2, is past the end and the key is deleted, which is how auto is stored.
    int next = GraphicsChoice::quality(prefs) + 1;
    if (next > GraphicsChoice::High)
        prefs.deleteKey(extras::kGraphicsKey);
    else
        prefs.setInt(extras::kGraphicsKey, next);
    refresh();
}

void ExtrasSettings::NextFrameCounter() {
    auto& prefs = runtime().prefs();
    click();
    int next = GraphicsChoice::counter(prefs) + 1;
    if (next > GraphicsChoice::CounterOn)
        prefs.deleteKey(extras::kFrameCounterKey);
    else
        prefs.setInt(extras::kFrameCounterKey, next);
    refresh();
}

void ExtrasSettings::OpenControls() {
    click();
    show(controlsPanel, true);
}

void ExtrasSettings::CloseControls() {
    click();
    show(controlsPanel, false);
}

void ExtrasSettings::describe(tp::TypeBuilder<ExtrasSettings>& t) {
    t.field("column", &ExtrasSettings::column)
        .field("ghostsButton", &ExtrasSettings::ghostsButton)
        .field("graphicsButton", &ExtrasSettings::graphicsButton)
        .field("counterButton", &ExtrasSettings::counterButton)
        .field("controlsPanel", &ExtrasSettings::controlsPanel)
        .method("ToggleGhosts", &ExtrasSettings::ToggleGhosts)
        .method("NextGraphics", &ExtrasSettings::NextGraphics)
        .method("NextFrameCounter", &ExtrasSettings::NextFrameCounter)
        .method("OpenControls", &ExtrasSettings::OpenControls)
        .method("CloseControls", &ExtrasSettings::CloseControls);
}

}  // namespace trailpark
