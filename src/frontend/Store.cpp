/*
 * Pays coins for rewarded ads and keeps the ad counts behind the larger offers. A Free method asks
 * for an ad and hands over the matching Get method as its payout. The 2000 payout pays at once,
 * while the other three go through countAd, which raises the offer's counter and pays when the
 * goal is reached. Counter and coins share one Wallet entry, so they are committed together. The
 * ad requests pass the static instance, so onFirstFrame has to run before them.
 */
#include "frontend/Store.h"

#include <climits>

#include "frontend/FrontEnd.h"
#include "frontend/FrontendSettingsKeys.h"
#include "frontend/MainMenuManager.h"
#include "game/Wallet.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

tp::Ref<Store> Store::instance;

// The settings key is a prefix: adsNeeded appends ".ads" and payOffer ".coins". The member pointer
// picks the label, so one code path serves all three offers.
const Store::Offer Store::kOffer5000{frontendkeys::kStoreOffer5000, keys::WatchCount, &Store::watchcountTxt};
const Store::Offer Store::kOffer8000{frontendkeys::kStoreOffer8000, keys::WatchCount2, &Store::watchcountTxt2};
const Store::Offer Store::kOffer12000{frontendkeys::kStoreOffer12000, keys::WatchCount3, &Store::watchcountTxt3};

void Store::onFirstFrame() {
    instance = ref<Store>();
    showCoins(runtime().services().prefs().getInt(keys::Coins));
    // Only a missing counter is set to 0, so a count from an earlier run is kept.
    for (const char* key : {keys::WatchCount, keys::WatchCount2, keys::WatchCount3})
        if (!runtime().services().prefs().hasKey(key)) runtime().services().prefs().setInt(key, 0);
}

// Writes the same text to the store's label and the main menu's, skipping whichever is missing.
void Store::showCoins(int coins) {
    std::string text = runtime().services().words().number(coins);
    if (auto* t = storecoinTxt.get()) t->text = text;
    if (auto* menu = MainMenuManager::Instance.get())
        if (auto* t = menu->coinTxt.get()) t->text = text;
}

void Store::Free2000Coins() { FrontEnd::askRewardedAd("free2000", instance, &Store::Get2000Coin); }
void Store::Free5000Coins() { FrontEnd::askRewardedAd("free5000", instance, &Store::Get5000Coin); }
void Store::Free8000Coins() { FrontEnd::askRewardedAd("free8000", instance, &Store::Get8000Coin); }
void Store::Free12000Coins() { FrontEnd::askRewardedAd("free12000", instance, &Store::Get12000Coin); }

void Store::Get2000Coin() {
    ButtonClickSFX();
    int coins = runtime().services().settings().getInt(std::string(frontendkeys::kStoreOffer2000) + ".coins", 0, 0, kMaxCoinAmount);
    showCoins(Wallet::of(runtime()).pay(coins, CoinFlow::Store));
}

void Store::Get5000Coin() { countAd(kOffer5000); }
void Store::Get8000Coin() { countAd(kOffer8000); }
void Store::Get12000Coin() { countAd(kOffer12000); }

void Store::Wactch5() { payOffer(kOffer5000); }
void Store::Wactch8() { payOffer(kOffer8000); }
void Store::Wactch12() { payOffer(kOffer12000); }

// Opens and commits its own entry; the overload below leaves the commit to its caller.
void Store::payOffer(const Offer& offer) {
    auto entry = Wallet::of(runtime()).begin();
    payOffer(entry, offer);
    entry.commit();
}

int Store::adsNeeded(const Offer& offer) const {
    return runtime().services().settings().getInt(std::string(offer.settingsKey) + ".ads", 1, 1, 1000);
}

void Store::showCount(const Offer& offer, int count) {
    if (auto* t = (this->*offer.label).get()) t->text = std::to_string(count) + "/" + std::to_string(adsNeeded(offer));
}

// With a goal of 3 and a stored 1, this ad stores 2 and shows "2/3"; the next one reaches 3, so
// payOffer pays, writes 0 over the 3 in the same entry and shows "0/3".
void Store::countAd(const Offer& offer) {
    ButtonClickSFX();
    int stored = runtime().services().prefs().getInt(offer.counterKey);
    if (stored < 0) {
        tp::Log::warning(std::string(offer.counterKey) + " holds " + std::to_string(stored) + ", below 0: counted from 0");
        stored = 0;
    }
    // A count at INT_MAX stays there, as adding 1 would overflow a signed int.
    int count = stored == INT_MAX ? stored : stored + 1;
    // The count and, at the goal, the pack and the count's reset: one commit.
    auto entry = Wallet::of(runtime()).begin();
    entry.keys().setInt(offer.counterKey, count);
    showCount(offer, count);
    // At or past the goal, so a count stored under a larger goal still pays.
    if (count >= adsNeeded(offer)) payOffer(entry, offer);
    entry.commit();
}

void Store::payOffer(Wallet::Entry& entry, const Offer& offer) {
    entry.pay(runtime().services().settings().getInt(std::string(offer.settingsKey) + ".coins", 0, 0, kMaxCoinAmount), CoinFlow::Store);
    entry.keys().setInt(offer.counterKey, 0);
    showCount(offer, 0);
    // Taken from the open entry, as the caller has not committed yet.
    showCoins(entry.balance());
}

void Store::ButtonClickSFX() { FrontEnd::playSfx("Button"); }

void Store::describe(tp::TypeBuilder<Store>& t) {
    t.field("storecoinTxt", &Store::storecoinTxt)
        .field("watchcountTxt", &Store::watchcountTxt)
        .field("watchcountTxt2", &Store::watchcountTxt2)
        .field("watchcountTxt3", &Store::watchcountTxt3)
        .staticState("instance", &Store::instance)
        .method("Free2000Coins", &Store::Free2000Coins)
        .method("Free5000Coins", &Store::Free5000Coins)
        .method("Free8000Coins", &Store::Free8000Coins)
        .method("Free12000Coins", &Store::Free12000Coins)
        .method("Get2000Coin", &Store::Get2000Coin)
        .method("Get5000Coin", &Store::Get5000Coin)
        .method("Get8000Coin", &Store::Get8000Coin)
        .method("Get12000Coin", &Store::Get12000Coin)
        .method("Wactch5", &Store::Wactch5)
        .method("Wactch8", &Store::Wactch8)
        .method("Wactch12", &Store::Wactch12)
        .method("ButtonClickSFX", &Store::ButtonClickSFX);
}

}  // namespace trailpark
