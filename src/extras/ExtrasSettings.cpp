/*
 * Runs the extra settings column: a press plays the click sound, changes a choice and calls
 * refresh, which rewrites the button captions from the store and the services. Choices with an
 * automatic state return to it by deleting their key, so a missing key is a valid setting. The
 * column follows the main menu's settings panel on each late frame, and the controls, reset and
 * credits panels close with it. Confirming a reset clears the store and the ghost files, then
 * loads the main menu.
 */
#include "extras/ExtrasSettings.h"

#include "extras/ExtrasKeys.h"
#include "extras/GhostReplay.h"
#include "extras/GraphicsChoice.h"
#include "frontend/MainMenuManager.h"
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "progress/AudioManager.h"
#include "progress/ProgressKeys.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace trailpark {

namespace {
// A button that is not set is passed over, so refresh can run with only some of them present.
void label(const tp::Ref<tp::Button>& b, const std::string& text) {
    if (auto* button = b.get()) button->label = text;
}

void click() {
    if (auto* audio = AudioManager::Instance.get()) audio->PlaySFX("Button");
}
}  // namespace

void ExtrasSettings::onFirstFrame() {
    show(controlsPanel, false);
    show(resetPanel, false);
    show(creditsPanel, false);
    refresh();
}

// A missing menu or settings panel counts as closed. The three panels are hidden on each closed
// frame, so reopening the settings does not bring back one left open.
void ExtrasSettings::onLateFrame() {
    auto* menu = MainMenuManager::Instance.get();
    auto* settings = menu ? menu->settingPanel.get() : nullptr;
    bool open = settings && settings->shownInTree();
    if (auto* c = column.get(); c && c->shownSelf() != open) c->setShown(open);
    if (!open) show(controlsPanel, false), show(resetPanel, false), show(creditsPanel, false);
}

// Takes nothing from the caller, so it must run after the change has been made. Language and text
// size come from the live services, the other captions from the stored keys.
void ExtrasSettings::refresh() {
    auto& rt = runtime();
    auto& prefs = rt.services().prefs();
    const tp::Words& words = rt.services().words();
    label(ghostsButton, GhostReplay::enabled(prefs) ? words.tr("GHOSTS: ON") : words.tr("GHOSTS: OFF"));
    label(focusPauseButton, extras::focusPauseOn(prefs) ? words.tr("FOCUS PAUSE: ON") : words.tr("FOCUS PAUSE: OFF"));
    switch (GraphicsChoice::quality(prefs)) {
        case GraphicsChoice::Low: label(graphicsButton, words.tr("GRAPHICS: LOW")); break;
        case GraphicsChoice::High: label(graphicsButton, words.tr("GRAPHICS: HIGH")); break;
        default: {
            // On auto the caption also names what the memory rule picks for this machine; an
            // answer other than low or high reads as STANDARD.
            std::string rule = GraphicsChoice::memoryRule(rt.services().system().systemMemoryMB());
            std::string shown = rule == "low" ? words.tr("LOW") : rule == "high" ? words.tr("HIGH") : words.tr("STANDARD");
            label(graphicsButton, words.trf("GRAPHICS: AUTO ({rule})", {{"rule", shown}}));
        }
    }
    switch (GraphicsChoice::counter(prefs)) {
        case GraphicsChoice::CounterOff: label(counterButton, words.tr("FPS: OFF")); break;
        case GraphicsChoice::CounterOn: label(counterButton, words.tr("FPS: ON")); break;
        default: label(counterButton, words.tr("FPS: AS LEVEL"));
    }
    label(languageButton, words.trf("LANGUAGE: {name}", {{"name", tp::Words::endonym(words.language())}}));
    label(textSizeButton, words.trf("TEXT SIZE: {size}", {{"size", words.percent(int(std::lround(rt.services().system().textScale * 100)))}}));
}

void ExtrasSettings::ToggleGhosts() {
    auto& prefs = runtime().services().prefs();
    click();
    // A missing key reads as on, so the first press writes 0.
    prefs.setInt(extras::kGhostsKey, GhostReplay::enabled(prefs) ? 0 : 1);
    refresh();
}

// Auto, then low, then high, then auto again.
void ExtrasSettings::NextGraphics() {
    auto& prefs = runtime().services().prefs();
    click();
    // Relies on the enum's order: automatic lies one below Low, and Low one below High. Stepping
    // past High deletes the key, since automatic is the absence of a value.
    int next = GraphicsChoice::quality(prefs) + 1;
    if (next > GraphicsChoice::High)
        prefs.deleteKey(extras::kGraphicsKey);
    else
        prefs.setInt(extras::kGraphicsKey, next);
    refresh();
}

void ExtrasSettings::NextFrameCounter() {
    auto& prefs = runtime().services().prefs();
    click();
    // The same kind of cycle: as the level has it, off, on, and then the key is deleted to hand
    // the choice back to the level.
    int next = GraphicsChoice::counter(prefs) + 1;
    if (next > GraphicsChoice::CounterOn)
        prefs.deleteKey(extras::kFrameCounterKey);
    else
        prefs.setInt(extras::kFrameCounterKey, next);
    refresh();
}

void ExtrasSettings::NextLanguage() {
    auto& rt = runtime();
    click();
    // The pseudo-locale is for layout tests, not for players.
    std::vector<std::string> choices;
    for (const auto& l : rt.services().words().available())
        if (l.find('@') == std::string::npos) choices.push_back(l);
    // The end test comes first, so at + 1 is not formed from end(). With de, en and pt_BR, en
    // leads to pt_BR and pt_BR back to de; a current language outside the list, such as the
    // pseudo-locale, leads to the first.
    auto at = std::find(choices.begin(), choices.end(), rt.services().words().language());
    std::string next = at == choices.end() || at + 1 == choices.end() ? choices.front() : *(at + 1);
    std::string error;
    // Switched before it is saved: a language that fails to load leaves the stored choice and the
    // caption as they were.
    if (!rt.world().switchLanguage(next, &error)) {
        tp::Log::warning("language: " + error);
        return;
    }
    rt.services().prefs().setString(extras::kLanguageKey, next);
    refresh();
}

void ExtrasSettings::NextTextSize() {
    auto& rt = runtime();
    click();
    // Rounded to whole percent before comparing, as the scale is a float. A size between the steps
    // goes to the next one up: 110 gives 125, 130 gives 150, and 150 or more returns to 100.
    int now = int(std::lround(rt.services().system().textScale * 100));
    int next = now < 125 ? 125 : now < 150 ? 150 : 100;
    rt.services().system().textScale = float(next) / 100.0f;
    if (next == 100) rt.services().prefs().deleteKey(extras::kTextSizeKey);
    else rt.services().prefs().setInt(extras::kTextSizeKey, next);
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

void ExtrasSettings::ToggleFocusPause() {
    auto& prefs = runtime().services().prefs();
    click();
    prefs.setInt(extras::kFocusPauseKey, extras::focusPauseOn(prefs) ? 0 : 1);
    refresh();
}

void ExtrasSettings::OpenCredits() {
    click();
    show(creditsPanel, true);
}

void ExtrasSettings::CloseCredits() {
    click();
    show(creditsPanel, false);
}

void ExtrasSettings::OpenReset() {
    click();
    show(resetPanel, true);
}

void ExtrasSettings::CancelReset() {
    click();
    show(resetPanel, false);
}

void ExtrasSettings::ConfirmReset() {
    auto& rt = runtime();
    auto& prefs = rt.services().prefs();
    const std::string kept[] = {keys::GameStarter, tp::analytics::AnalyticsSdk::kInstallIdKey,
                                tp::analytics::AnalyticsSdk::kSessionsKey};
    // The removals, writes with no value, are gathered first and handed over in one call, so the
    // store does not change while its keys are walked.
    std::vector<tp::PreferencesStore::Write> writes;
    for (const std::string& key : prefs.keys())
        if (std::find(std::begin(kept), std::end(kept), key) == std::end(kept)) writes.push_back({key, std::nullopt});
    prefs.writeAll(writes);
    // With an empty data folder the path would be just "ghosts", relative to the working
    // directory, so removal is skipped then. The error_code form reports a failure instead of
    // throwing, and a folder that does not exist is no error; the reset goes on either way.
    if (!rt.services().dataDir().empty()) {
        std::error_code ec;
        std::filesystem::remove_all(rt.services().dataDir() / "ghosts", ec);
        if (ec) tp::Log::warning("the ghosts could not be removed: " + ec.message());
    }
    if (auto* audio = AudioManager::Instance.get()) audio->restoreStartingValues();
    tp::Log::info("Progress reset");
    show(resetPanel, false);
    rt.world().loadScene("MainMenu");
}

void ExtrasSettings::describe(tp::TypeBuilder<ExtrasSettings>& t) {
    t.field("column", &ExtrasSettings::column)
        .field("ghostsButton", &ExtrasSettings::ghostsButton)
        .field("graphicsButton", &ExtrasSettings::graphicsButton)
        .field("counterButton", &ExtrasSettings::counterButton)
        .field("controlsPanel", &ExtrasSettings::controlsPanel)
        .field("resetPanel", &ExtrasSettings::resetPanel)
        .field("focusPauseButton", &ExtrasSettings::focusPauseButton)
        .field("creditsPanel", &ExtrasSettings::creditsPanel)
        .field("languageButton", &ExtrasSettings::languageButton)
        .field("textSizeButton", &ExtrasSettings::textSizeButton)
        .method("NextLanguage", &ExtrasSettings::NextLanguage)
        .method("NextTextSize", &ExtrasSettings::NextTextSize)
        .method("ToggleGhosts", &ExtrasSettings::ToggleGhosts)
        .method("NextGraphics", &ExtrasSettings::NextGraphics)
        .method("NextFrameCounter", &ExtrasSettings::NextFrameCounter)
        .method("OpenControls", &ExtrasSettings::OpenControls)
        .method("CloseControls", &ExtrasSettings::CloseControls)
        .method("ToggleFocusPause", &ExtrasSettings::ToggleFocusPause)
        .method("OpenCredits", &ExtrasSettings::OpenCredits)
        .method("CloseCredits", &ExtrasSettings::CloseCredits)
        .method("OpenReset", &ExtrasSettings::OpenReset)
        .method("CancelReset", &ExtrasSettings::CancelReset)
        .method("ConfirmReset", &ExtrasSettings::ConfirmReset);
}

}  // namespace trailpark
