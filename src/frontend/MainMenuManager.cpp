/*
 * Drives the main menu from its creation to the change of scene. onCreate starts the quality setup
 * and fills in the links; onFirstFrame then resets sound and time, hooks the calendar's claim
 * event and shows the balance, and onHidden unhooks the event. Volumes and the control choice are
 * kept in AudioManager, with the sliders and icons as their view. Coins come in through
 * GetFreeCoin after an ad or OnClaimPrizeDailyRewards after a claim; both pay through the Wallet
 * and show the balance it returns.
 */
#include "frontend/MainMenuManager.h"

#include "ads/AdsSettingsKeys.h"
#include "analytics/GameEvents.h"
#include "dailyrewards/DailyRewards.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontendSettingsKeys.h"
#include "frontend/VehicleSelection.h"
#include "game/Progress.h"
#include "game/Wallet.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "progress/AudioManager.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

tp::Ref<MainMenuManager> MainMenuManager::Instance;

namespace {
constexpr int kFirstPrizeDay = 1;
constexpr int kLastPrizeDay = 7;
const tp::Color kWhite{1, 1, 1, 1};
}  // namespace

void MainMenuManager::onCreate() {
    startSequence(Checkmemory());
    // An Instance that is already set is left alone, so a second menu does not take over the
    // free-coin payout.
    if (!Instance) Instance = ref<MainMenuManager>();
    auto& settings = runtime().services().settings();
    if (rateUslink.empty()) rateUslink = settings.getString(tp::adskeys::kRateUsLink);
    if (privacylink.empty()) privacylink = settings.getString(tp::adskeys::kPrivacyLink);
    if (moregameslink.empty()) moregameslink = settings.getString(tp::adskeys::kMoreGamesLink);
}

// Both comparisons are strict: 5999 MB gets the low settings, 6001 MB the high ones, and exactly
// 6000 MB leaves the quality and MemoryProps as they were.
tp::Routine MainMenuManager::Checkmemory() {
    int memory = runtime().services().system().systemMemoryMB();
    tp::QualitySettings& q = runtime().services().system().quality;
    if (memory < kRichMemoryMB) {
        tp::show(MemoryProps, false);
        q.shadows = 0;
        q.textureLimit = 2;
        q.level = 0;
        q.particleRayBudget = 32;
    } else if (memory > kRichMemoryMB) {
        tp::show(MemoryProps, true);
        q.level = 3;
        q.textureLimit = 0;
        q.particleRayBudget = 64;
    }
    co_return;
}

void MainMenuManager::onFirstFrame() {
    runtime().services().audio().setPaused(false);
    tp::show(DailyReward, true);
    tp::show(Env, true);
    FrontEnd::useFrontEndInterstitial(runtime());
    // Loading() waits in scaled time, so a scale left at zero would keep Play from ever reaching
    // the next scene.
    runtime().setTimeScale(1);
    // Each visit starts with the arrows; this also overwrites the choice held in AudioManager.
    ControlCheck(false);
    // `this` is the key by which onHidden removes the listener. The callback itself goes through a
    // Ref, so it does nothing once the menu is gone.
    tp::DailyRewards::instance(runtime())->onClaimPrize.addCall(
        this, [self = ref<MainMenuManager>()](int day) {
            if (auto* menu = self.get()) menu->OnClaimPrizeDailyRewards(day);
        });
    if (auto* audio = AudioManager::Instance.get()) {
        if (auto* s = soundSlider.get()) s->value = audio->soundvalue;
        if (auto* s = musicSlider.get()) s->value = audio->musicvalue;
        audio->PlayMusic("Theme");
    }
    showCoins(runtime().services().prefs().getInt(keys::Coins));
}

void MainMenuManager::onHidden() {
    // _instance, not instance(): leaving the menu must not create a calendar.
    if (auto* calendar = tp::DailyRewards::_instance.get()) calendar->onClaimPrize.RemoveListener(this);
}

void MainMenuManager::showCoins(int coins) {
    if (auto* t = coinTxt.get()) t->text = runtime().services().words().number(coins);
}

// The icons get opposite tints: true gives the steering image `color` and the arrow image white,
// false the reverse. Without an AudioManager only the icons change.
void MainMenuManager::ControlCheck(bool status) {
    if (auto* audio = AudioManager::Instance.get()) audio->steering = status;
    if (auto* i = steering.get()) i->color = status ? color : kWhite;
    if (auto* i = arrow.get()) i->color = status ? kWhite : color;
}

void MainMenuManager::Play() {
    ButtonClickSFX();
    startSequence(Loading());
}

void MainMenuManager::LoadScene() { startSequence(Loading()); }

tp::Routine MainMenuManager::Loading() {
    tp::show(loading, true);
    co_await tp::WaitScaled{loadingtime};
    runtime().world().loadScene(sceneToLoad);
}

void MainMenuManager::OpenSetting() {
    tp::show(settingPanel, true);
    auto* audio = AudioManager::Instance.get();
    if (!audio) return;
    audio->PlaySFX("Button");
    // Here the sliders are the source and AudioManager the target; SettingBack copies the other
    // way.
    if (auto* s = soundSlider.get()) audio->soundvalue = s->value;
    if (auto* s = musicSlider.get()) audio->musicvalue = s->value;
}

// The value is stored even when there is no music source to apply it to. SoundVolume does the same
// for effects.
void MainMenuManager::MusicVolume() {
    auto* audio = AudioManager::Instance.get();
    auto* slider = musicSlider.get();
    if (!audio || !slider) return;
    if (auto* src = audio->musicSource.get()) src->volume = slider->value;
    audio->musicvalue = slider->value;
}

void MainMenuManager::SoundVolume() {
    auto* audio = AudioManager::Instance.get();
    auto* slider = soundSlider.get();
    if (!audio || !slider) return;
    if (auto* src = audio->sfxSource.get()) src->volume = slider->value;
    audio->soundvalue = slider->value;
}

// Going back does not cancel changes: MusicVolume and SoundVolume have already stored the values
// they were called for, and this puts the stored ones on the sliders and sources.
void MainMenuManager::SettingBack() {
    if (auto* audio = AudioManager::Instance.get()) {
        audio->PlaySFX("Button");
        if (auto* s = soundSlider.get()) {
            s->value = audio->soundvalue;
            if (auto* src = audio->sfxSource.get()) src->volume = s->value;
        }
        if (auto* s = musicSlider.get()) {
            s->value = audio->musicvalue;
            if (auto* src = audio->musicSource.get()) src->volume = s->value;
        }
    }
    tp::show(settingPanel, false);
}

void MainMenuManager::openLink(const std::string& link) {
    ButtonClickSFX();
    runtime().services().system().openURL(link);
}

void MainMenuManager::RateUs() { openLink(rateUslink); }

void MainMenuManager::Privacypolicy() { openLink(privacylink); }

void MainMenuManager::MoreGames() { openLink(moregameslink); }

void MainMenuManager::Exit() {
    ButtonClickSFX();
    runtime().services().system().quit();
}

void MainMenuManager::FreeCoin() { FrontEnd::askRewardedAd("freecoin", Instance, &MainMenuManager::GetFreeCoin); }

// The amount is read with a default of 0, so a missing setting pays nothing.
void MainMenuManager::GetFreeCoin() {
    ButtonClickSFX();
    showCoins(Wallet::of(runtime())
                  .pay(runtime().services().settings().getInt(frontendkeys::kFreeCoinReward, 0, 0, kMaxCoinAmount), CoinFlow::FreeCoins));
}

// The batch belongs to the caller, who must commit it; nothing is committed here. Ownership is
// checked before own() is called, because afterwards the vehicle would count as owned and the
// unlock event would never be sent.
void MainMenuManager::unlockVehicle(tp::PreferencesBatch& batch, int index) {
    Progress progress(batch);
    if (!progress.owns(index)) tp::GameEvents::vehicleUnlock(index, "daily");
    progress.own(index);
    // A garage that exists now keeps its own unlocked flags, so the matching one is set as well as
    // the stored progress.
    if (auto* garage = VehicleSelection::Instance.get())
        if (index >= 0 && index < int(garage->vehicles.size())) garage->vehicles[size_t(index)].unlocked = true;
}

void MainMenuManager::OnClaimPrizeDailyRewards(int day) {
    ButtonClickSFX();
    // Returns before the claim event and the settings are touched; only the click has been heard
    // by then.
    if (day < kFirstPrizeDay || day > kLastPrizeDay) return;
    auto* window = dailyrewadssui.get();
    // Without a window the claim still pays, at the single rate.
    bool doubled = window && window->isdouble;
    const auto& settings = runtime().services().settings();
    // For a doubled day 3 the coins come from "frontend.dailyPrizes.day3.doubleCoins" and the text
    // from "frontend.dailyPrizes.day3.doubleMessage".
    std::string prize = std::string(frontendkeys::kDailyPrizes) + ".day" + std::to_string(day);
    int coins = settings.getInt(prize + (doubled ? ".doubleCoins" : ".coins"), 0, 0, kMaxCoinAmount);
    tp::GameEvents::dailyClaim(day, coins);
    // The prize's coins and vehicle are one commit.
    auto entry = Wallet::of(runtime()).begin();
    if (coins > 0) entry.pay(coins, CoinFlow::Daily);
    // Index 0 is a real vehicle, so -1 stands for none and the test below is >= 0.
    int vehicle = settings.getInt(prize + ".vehicle", -1, -1, kVehicleCount - 1);
    // Writes through the wallet entry's own keys, so the commit below stores the vehicle together
    // with the coins.
    if (vehicle >= 0) unlockVehicle(entry.keys(), vehicle);
    int balance = entry.commit();
    if (coins > 0) showCoins(balance);
    // The prize is already committed here. What follows only fills the window's picture and text,
    // so a claim without a window loses nothing but the display.
    if (!window) return;
    // Days count from 1 and pictures from 0, so day 7 uses entry 6. With a shorter list or an
    // empty entry the picture stays as it was.
    if (auto* picture = window->imageReward.get())
        if (size_t(day - 1) < window->rewardimage.size())
            if (auto* source = window->rewardimage[size_t(day - 1)].get()) picture->sprite = source->sprite;
    if (auto* text = window->textReward.get())
        text->text = runtime().services().words().tr(settings.getString(prize + (doubled ? ".doubleMessage" : ".message")));
}

void MainMenuManager::ButtonClickSFX() { FrontEnd::playSfx("Button"); }

void MainMenuManager::describe(tp::TypeBuilder<MainMenuManager>& t) {
    // `color` is one compile-time value for the whole class, not a member of each menu, so it is
    // entered as a constant instead of a field.
    t.constant("color", &MainMenuManager::color)
        .field("Env", &MainMenuManager::Env)
        .field("DailyReward", &MainMenuManager::DailyReward)
        .field("MemoryProps", &MainMenuManager::MemoryProps)
        .field("rateUslink", &MainMenuManager::rateUslink)
        .field("privacylink", &MainMenuManager::privacylink)
        .field("moregameslink", &MainMenuManager::moregameslink)
        .field("sceneToLoad", &MainMenuManager::sceneToLoad)
        .field("coinTxt", &MainMenuManager::coinTxt)
        .field("loading", &MainMenuManager::loading)
        .field("settingPanel", &MainMenuManager::settingPanel)
        .field("loadingtime", &MainMenuManager::loadingtime)
        .field("loadingSlider", &MainMenuManager::loadingSlider)
        .field("musicSlider", &MainMenuManager::musicSlider)
        .field("soundSlider", &MainMenuManager::soundSlider)
        .field("steering", &MainMenuManager::steering)
        .field("arrow", &MainMenuManager::arrow)
        .field("maintimeline", &MainMenuManager::maintimeline)
        .field("dailyrewadssui", &MainMenuManager::dailyrewadssui)
        .staticState("Instance", &MainMenuManager::Instance)
        .method("Play", &MainMenuManager::Play)
        .method("LoadScene", &MainMenuManager::LoadScene)
        .method("OpenSetting", &MainMenuManager::OpenSetting)
        .method("SettingBack", &MainMenuManager::SettingBack)
        .method("MusicVolume", &MainMenuManager::MusicVolume)
        .method("SoundVolume", &MainMenuManager::SoundVolume)
        .method("ControlCheck", &MainMenuManager::ControlCheck)
        .method("RateUs", &MainMenuManager::RateUs)
        .method("Privacypolicy", &MainMenuManager::Privacypolicy)
        .method("MoreGames", &MainMenuManager::MoreGames)
        .method("Exit", &MainMenuManager::Exit)
        .method("FreeCoin", &MainMenuManager::FreeCoin)
        .method("GetFreeCoin", &MainMenuManager::GetFreeCoin)
        .method("OnClaimPrizeDailyRewards", &MainMenuManager::OnClaimPrizeDailyRewards)
        .method("ButtonClickSFX", &MainMenuManager::ButtonClickSFX)
        .method("Checkmemory", &MainMenuManager::Checkmemory)
        .method("Loading", &MainMenuManager::Loading);
}

}  // namespace trailpark
