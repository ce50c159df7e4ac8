/*
 * Runs the level grid: shows which positions are open, grants an ad unlock and stores the chosen
 * level before the garage loads. Saved progress decides what onFirstFrame opens, while two
 * AudioManager flags, unlockAd and gameComplete, bring in what happened before this scene. An ad
 * unlock passes from UnclockByAd through LevelUnlockAd to PlayLevel, carried by levelindex and
 * templevel. Positions count from 0 but PlayLevel takes build indexes, so the two must not be
 * mixed.
 */
#include "frontend/LevelSelection.h"

#include "ads/AdsSettingsKeys.h"
#include "analytics/FirebaseHandler.h"
#include "frontend/FrontEnd.h"
#include "game/Progress.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "progress/AudioManager.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

tp::Ref<LevelSelection> LevelSelection::instance;

// Gives null both for an index outside the list and for an empty reference, so callers need a
// single check.
tp::Object* LevelSelection::at(const std::vector<tp::Ref<tp::Object>>& list, int i) {
    if (i < 0 || i >= int(list.size())) return nullptr;
    return list[size_t(i)].get();
}

int LevelSelection::unlockLevel() {
    Progress progress(runtime().services().prefs());
    int newest = progress.newestOpen();
    progress.commit();
    return newest;
}

// Button and lock are handled apart: a position that lacks one of them still has the other
// updated.
void LevelSelection::setOpen(int position, bool open) {
    if (auto* level = at(levels, position))
        if (auto* button = level->findComponent<tp::Button>()) button->interactable = open;
    if (auto* lock = at(locks, position)) lock->setShown(!open);
}

void LevelSelection::onFirstFrame() {
    FrontEnd::useFrontEndInterstitial(runtime());
    // Everything is locked first, so a position that progress does not open below stays locked
    // however the scene was set up.
    for (int i = 0; i < int(levels.size()); ++i) setOpen(i, false);
    // askRewardedAd captures this static by reference, so a reward that arrives late goes to the
    // grid stored here at that moment.
    instance = ref<LevelSelection>();
    std::string coins = FrontEnd::coinsText(runtime());
    if (auto* t = coinTxt.get()) t->text = coins;
    if (auto* t = modecoinTxt.get()) t->text = coins;
    if (auto* audio = AudioManager::Instance.get()) {
        // Set by LevelUnlockAd and still true if the ad level was the one played; it skips the
        // mode panel once and is then cleared.
        if (audio->unlockAd) {
            if (auto* p = modePanel.get()) p->setShown(false);
            if (auto* p = levelPanel.get()) p->setShown(true);
            audio->unlockAd = false;
        }
        // Must come before unlockLevel(), which reads progress again; in the other order this
        // visit would still draw the old grid.
        if (audio->gameComplete) {
            Progress progress(runtime().services().prefs());
            progress.openAllLevels();
            progress.commit();
        }
    }
    // With newest at 3, positions 0 to 3 open, selector 3 is the one shown, and completed marks 0
    // to 2 appear.
    const int newest = unlockLevel();
    for (int i = 0; i <= newest && i < int(levels.size()); ++i) setOpen(i, true);
    for (auto& s : selectors) tp::show(s, false);
    if (auto* s = at(selectors, newest)) s->setShown(true);
    for (int i = 1; i <= newest && i <= int(completed.size()); ++i)
        if (auto* c = at(completed, i - 1)) c->setShown(true);
}

void LevelSelection::UnclockByAd(int index) {
    // The payout method takes no argument, so the position waits here until the reward arrives.
    levelindex = index;
    FrontEnd::askRewardedAd("levelreward", instance, &LevelSelection::LevelUnlockAd);
}

void LevelSelection::LevelUnlockAd() {
    // Position 5 becomes build index 9. Nothing is written to progress, so the next onFirstFrame
    // locks the position again unless progress opens it.
    templevel = levelindex + kFirstLevelIndex;
    if (auto* audio = AudioManager::Instance.get()) audio->unlockAd = true;
    setOpen(levelindex, true);
}

void LevelSelection::PlayLevel(int index) {
    // Stored as it is, an index of no level would send the garage to a scene
    // that does not exist.
    if (!isLevelIndex(index)) {
        tp::Log::warning("PlayLevel: " + std::to_string(index) + " is not a level's build index 4 to 19; ignored");
        return;
    }
    // Playing a level other than the ad-opened one drops the flag. Before an ad unlock templevel
    // is 0, which is no level's index, so the flag is cleared then too.
    if (index != templevel)
        if (auto* audio = AudioManager::Instance.get()) audio->unlockAd = false;
    FrontEnd::playSfx("Button");
    Progress progress(runtime().services().prefs());
    progress.chooseLevel(index);
    // Committed before the scene change begins, so the choice is stored by the time the garage
    // loads.
    progress.commit();
    startSequence(Loading("VehicleSelection"));
}

void LevelSelection::SelectMode() {
    if (auto* analytics = tp::FirebaseHandler::instance.get()) analytics->Firebaselog("mode_btn_1");
    startSequence(Loading(""));
}

void LevelSelection::Back() {
    FrontEnd::playSfx("Button");
    startSequence(Loading("MainMenu"));
}

void LevelSelection::AdLink() {
    ButtonClickSFX();
    runtime().services().system().openURL(runtime().services().settings().getString(tp::adskeys::kCrossPromotionLink));
}

void LevelSelection::ButtonClickSFX() { FrontEnd::playSfx("Button"); }

void LevelSelection::LoadScene(std::string str) { startSequence(Loading(std::move(str))); }

// The name is taken by value because the routine goes on after its caller has returned; a
// reference could dangle across the wait.
tp::Routine LevelSelection::Loading(std::string str) {
    if (auto* o = loading.get()) o->setShown(true);
    if (!str.empty()) {
        co_await tp::WaitScaled{loadingTime};
        runtime().world().loadScene(str);
        co_return;
    }
    FrontEnd::showInterstitialWithLoading();
    // Real time, so the overlay comes down even if the time scale is zero.
    co_await tp::WaitReal{loadingTime};
    if (auto* o = loading.get()) o->setShown(false);
}

void LevelSelection::describe(tp::TypeBuilder<LevelSelection>& t) {
    t.field("levels", &LevelSelection::levels)
        .field("locks", &LevelSelection::locks)
        .field("selectors", &LevelSelection::selectors)
        .field("completed", &LevelSelection::completed)
        .field("levelAdBttons", &LevelSelection::levelAdBttons)
        .field("modePanel", &LevelSelection::modePanel)
        .field("levelPanel", &LevelSelection::levelPanel)
        .field("coinTxt", &LevelSelection::coinTxt)
        .field("modecoinTxt", &LevelSelection::modecoinTxt)
        .field("loading", &LevelSelection::loading)
        .field("loadingSlider", &LevelSelection::loadingSlider)
        .field("loadingTime", &LevelSelection::loadingTime)
        .state("levelindex", &LevelSelection::levelindex)
        .staticState("instance", &LevelSelection::instance)
        .state("templevel", &LevelSelection::templevel)
        .method("PlayLevel", &LevelSelection::PlayLevel)
        .method("UnclockByAd", &LevelSelection::UnclockByAd)
        .method("LevelUnlockAd", &LevelSelection::LevelUnlockAd)
        .method("SelectMode", &LevelSelection::SelectMode)
        .method("Back", &LevelSelection::Back)
        .method("AdLink", &LevelSelection::AdLink)
        .method("ButtonClickSFX", &LevelSelection::ButtonClickSFX)
        .method("LoadScene", &LevelSelection::LoadScene)
        .method("Loading", &LevelSelection::Loading);
}

}  // namespace trailpark
