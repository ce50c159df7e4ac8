/*
 * Drives the store panel of the main menu through its ad offers and checks the counters, payouts
 * and labels. Each offer counts its watched ads in a stored counter, pays when the last ad is
 * reached and goes back to zero. The panel has to be opened before an offer is used, because its
 * first opening creates the missing counters. Most tests call the payout methods directly, with no
 * ad shown.
 */
#include "frontend/Store.h"

#include "FrontendFixture.h"
#include "platform/World.h"
#include "progress/ProgressKeys.h"

namespace {

using trailpark::Store;
namespace keys = trailpark::keys;

class StoreTest : public FrontendTest {
protected:
    // The store is a panel of the main menu; it first runs when first opened.
    Store& openStore() {
        // The menu is loaded only if it is not up yet, so a test can prepare the scene first. The
        // check inside is an EXPECT because a fatal assertion cannot be used in a function that
        // returns a value.
        if (rt().world().activeScene().name != "MainMenu") {
            EXPECT_EQ(loadScene("MainMenu"), std::nullopt);
            rt().frame();
        }
        object("Canvas/StorePanel").setShown(true);
        rt().frame();
        return component<Store>("Canvas/StorePanel");
    }
    std::string label(const std::string& path) { return component<tp::Text>("Canvas/StorePanel/" + path).text; }
    int coins() { return prefs().getInt(keys::Coins); }
};

TEST_F(StoreTest, FirstOpeningCreatesTheCountersAndKeepsThoseThatExist) {
    // Written before the menu loads, so a first opening that sets all counters to zero would lose
    // it.
    prefs().setInt(keys::WatchCount2, 2);
    ASSERT_EQ(loadScene("MainMenu"), std::nullopt);
    rt().frame();
    EXPECT_FALSE(prefs().hasKey(keys::WatchCount));
    openStore();
    // read compares the stored entry itself, so a missing key cannot pass for a 0.
    EXPECT_EQ(prefs().read(keys::WatchCount), tp::PreferencesStore::Value(0));
    EXPECT_EQ(prefs().read(keys::WatchCount3), tp::PreferencesStore::Value(0));
    EXPECT_EQ(prefs().getInt(keys::WatchCount2), 2);
}

TEST_F(StoreTest, TheSingleAdOfferPaysEveryTimeOnBothCoinLabels) {
    Store& store = openStore();
    store.Get2000Coin();
    store.Get2000Coin();
    EXPECT_EQ(coins(), 4000);
    EXPECT_EQ(label("StoreCoins/Amount"), "4000");
    EXPECT_EQ(component<tp::Text>("Canvas/Coins/Amount").text, "4000");
}

TEST_F(StoreTest, MultiAdOffersCountOnTheirOwnAndPayOnTheLastAd) {
    Store& store = openStore();
    // The 5000 offer counts in WatchCount, so the counters of the 8000 and 12000 offers have to
    // stay at 0.
    store.Get5000Coin();
    EXPECT_EQ(label("Offer5000/Count"), "1/2");
    EXPECT_EQ(prefs().getInt(keys::WatchCount2), 0);
    EXPECT_EQ(prefs().getInt(keys::WatchCount3), 0);
    EXPECT_EQ(coins(), 0);

    // Three of the four ads pay nothing. The fourth pays the whole 12000 and starts the count
    // again at 0/4.
    for (int i = 0; i < 3; ++i) store.Get12000Coin();
    EXPECT_EQ(label("Offer12000/Count"), "3/4");
    EXPECT_EQ(coins(), 0);
    store.Get12000Coin();
    EXPECT_EQ(coins(), 12000);
    EXPECT_EQ(label("Offer12000/Count"), "0/4");
    EXPECT_EQ(prefs().getInt(keys::WatchCount3), 0);
    // The half-finished 5000 offer keeps its one ad while the other offer pays out.
    EXPECT_EQ(prefs().getInt(keys::WatchCount), 1);
    EXPECT_EQ(component<tp::Text>("Canvas/Coins/Amount").text, "12000");
}

TEST_F(StoreTest, CountersSurviveARestartOfTheApp) {
    // The process id keeps test runs side by side apart, and the removal clears what an earlier
    // process with the same id may have left.
    auto dir = std::filesystem::temp_directory_path() / ("trailpark-store-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    makeGame(dir);
    openStore().Get8000Coin();
    EXPECT_EQ(prefs().getInt(keys::WatchCount2), 1);

    makeGame(dir);  // the app is closed and started again
    // Opening the store again must find the counter at 1 and leave it there, so that two more ads
    // finish the offer.
    Store& store = openStore();
    EXPECT_EQ(prefs().getInt(keys::WatchCount2), 1);
    store.Get8000Coin();
    EXPECT_EQ(label("Offer8000/Count"), "2/3");
    EXPECT_EQ(coins(), 0);
    store.Get8000Coin();
    EXPECT_EQ(coins(), 8000);
    EXPECT_EQ(label("Offer8000/Count"), "0/3");
    // The game goes first, so that nothing still uses the directory when it is removed.
    game.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(StoreTest, AdButtonsWithoutATriggerDoNothing) {
    Store& store = openStore();
    // Without this object there is nothing to show an ad. The frame lets the removal finish before
    // the button method is called.
    rt().world().destroy(object("RewardedAds"));
    rt().frame();
    store.Free5000Coins();
    rt().frame();
    EXPECT_EQ(prefs().getInt(keys::WatchCount), 0);
    EXPECT_EQ(coins(), 0);
}

}  // namespace
