/*
 * Checks the wallet, through which an event's coins and keys reach the store. begin opens an
 * entry, pay, spend and keys collect changes in it, and commit writes them all at once and then
 * tells the observers. An entry that is dropped leaves no trace. The counting store shows how many
 * writes an event made, and the fixture's observer collects what was told.
 */
#include "game/Wallet.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/Log.h"
#include "platform/MemoryPreferences.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "progress/ProgressKeys.h"

namespace trailpark {
namespace {

// Counts the commits, so a test sees how many an event made.
class CountingStore : public tp::MemoryPreferences {
public:
    // Counts write calls and not keys, so a batch of several keys is one commit.
    int commits = 0;
    void setInt(std::string_view key, int32_t value) override {
        ++commits;
        MemoryPreferences::setInt(key, value);
    }
    void writeAll(std::span<const Write> writes) override {
        ++commits;
        MemoryPreferences::writeAll(writes);
    }
};

class WalletTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Log::clear();
        tp::Log::setEcho(false);
        tp::Runtime::Config cfg;
        auto prefs = std::make_unique<CountingStore>();
        // The plain pointer is taken before the store moves into the runtime, which owns it from
        // then on.
        store = prefs.get();
        cfg.prefs = std::move(prefs);
        rt = std::make_unique<tp::Runtime>(std::move(cfg));
        Wallet::of(*rt).observe([this](const CoinChange& c) { heard.push_back(c); });
    }
    // The log's echo is shared by the whole process, so it is turned back on for the tests that
    // follow.
    void TearDown() override { tp::Log::setEcho(true); }

    void holding(int coins) {
        // The qualified call goes past the counting override, so preparing a balance is not
        // counted as a commit.
        store->MemoryPreferences::setInt(keys::Coins, coins);
    }
    Wallet& wallet() { return Wallet::of(*rt); }

    std::unique_ptr<tp::Runtime> rt;
    // Not owned: it is valid only as long as rt lives.
    CountingStore* store = nullptr;
    std::vector<CoinChange> heard;
};

TEST_F(WalletTest, AnEventsCoinsAndKeysAreOneCommitHeardAfterIt) {
    holding(100);
    EXPECT_EQ(&Wallet::of(*rt), &wallet()) << "one wallet a runtime";
    auto entry = wallet().begin();
    entry.keys().setInt(keys::Selectlevel, 6);
    entry.keys().setInt(keys::UnlockLevel, 2);
    entry.pay(250, CoinFlow::Level);
    entry.pay(500, CoinFlow::Bonus);
    // The entry already knows its balance, 100 + 250 + 500 = 850, while the store still holds 100.
    EXPECT_EQ(entry.balance(), 850);
    EXPECT_EQ(store->commits, 0);
    EXPECT_TRUE(heard.empty()) << "nothing is told before it is stored";
    EXPECT_EQ(entry.commit(), 850);
    EXPECT_EQ(store->commits, 1);
    EXPECT_EQ(store->getInt(keys::Coins), 850);
    EXPECT_EQ(store->getInt(keys::Selectlevel), 6);
    EXPECT_EQ(store->getInt(keys::UnlockLevel), 2);
    // Each flow is told on its own, in the order paid and with the running balance: 350 and then
    // 850.
    EXPECT_EQ(heard, (std::vector<CoinChange>{{250, 350, CoinFlow::Level}, {500, 850, CoinFlow::Bonus}}));
}

// Edited stores and the edges of the balance.
TEST_F(WalletTest, TheBalanceSaturatesNeverGoesBelowZeroAndABadOneCountsAsZero) {
    struct Case {
        int stored;
        long long amount;
        int after;
        int delta;
    };
    // The delta is what really changed: 5 of the 100 paid at the top, -40 when 100 is taken from
    // 40, and 20 from a stored -30 because that counts as 0.
    for (Case c : {Case{INT_MAX - 5, 100, INT_MAX, 5}, Case{40, -100, 0, -40}, Case{-30, 20, 20, 20}, Case{7, 0, 7, 0}}) {
        SCOPED_TRACE(c.stored);
        holding(c.stored);
        heard.clear();
        tp::Log::clear();
        EXPECT_EQ(wallet().pay(c.amount, CoinFlow::Store), c.after);
        EXPECT_EQ(store->getInt(keys::Coins), c.after);
        // The warning must come for the negative balance and for no other.
        EXPECT_EQ(tp::Log::contains("below 0: counted as 0"), c.stored < 0);
        if (c.delta == 0) EXPECT_TRUE(heard.empty()) << "no change, nothing to tell";
        else EXPECT_EQ(heard, (std::vector<CoinChange>{{c.delta, c.after, CoinFlow::Store}}));
    }
}

// The doubled reward takes the reward away and gives twice back: observers
// hear what it added, and a balance short of the reward still ends at twice it.
TEST_F(WalletTest, TheDoubledRewardIsOneChange) {
    // 1000 - 300 + 600 = 1300, a change of 300. With 100 the first step stops at 0, so the end is
    // 600 and the change 500. Two payments of one flow are told as one.
    for (auto [stored, after] : {std::pair{1000, 1300}, std::pair{100, 600}}) {
        holding(stored);
        heard.clear();
        auto entry = wallet().begin();
        entry.pay(-300, CoinFlow::DoubledReward);
        entry.pay(600, CoinFlow::DoubledReward);
        EXPECT_EQ(entry.commit(), after);
        EXPECT_EQ(heard, (std::vector<CoinChange>{{after - stored, after, CoinFlow::DoubledReward}}));
    }
}

TEST_F(WalletTest, APurchaseTheBalanceDoesNotCoverChangesNothing) {
    holding(499);
    auto refused = wallet().begin();
    EXPECT_FALSE(refused.spend(500, CoinFlow::VehiclePurchase));
    // A refused spend leaves the entry empty, and committing an empty entry writes nothing.
    refused.commit();
    EXPECT_EQ(store->commits, 0);
    EXPECT_TRUE(heard.empty());

    auto bought = wallet().begin();
    // 499 of 499 is enough, and the coins and the ownership key go out in the same write.
    ASSERT_TRUE(bought.spend(499, CoinFlow::VehiclePurchase));
    bought.keys().setInt(keys::vehicleOwned(3), 1);
    EXPECT_EQ(bought.commit(), 0);
    EXPECT_EQ(store->commits, 1);
    EXPECT_EQ(store->getInt("4"), 1);
    EXPECT_EQ(heard, (std::vector<CoinChange>{{-499, 0, CoinFlow::VehiclePurchase}}));
}

TEST_F(WalletTest, AnEntryLeftUncommittedWritesNothingAndAForgottenObserverHearsNothing) {
    holding(10);
    {
        // The inner block ends the entry's life without a commit, so the 5 coins must not appear.
        auto entry = wallet().begin();
        entry.pay(5, CoinFlow::Daily);
    }
    EXPECT_EQ(store->getInt(keys::Coins), 10);
    int count = 0;
    int id = wallet().observe([&](const CoinChange&) { ++count; });
    wallet().pay(1, CoinFlow::Daily);
    wallet().forget(id);
    wallet().pay(1, CoinFlow::Daily);
    EXPECT_EQ(count, 1);
    // The fixture's own observer still hears both payments, so forget removed only the one whose
    // id was given.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(coinFlowName(CoinFlow::VehiclePurchase), "vehicle_purchase");
}

// A payout raised by an SDK's events makes the wallet while the runtime walks
// its systems: the walk must carry on over the one just added.
TEST(WalletOnFirstUse, MadeInsideAnEngineHookItJoinsTheFrame) {
    // This test does without the fixture, whose SetUp already asks for the wallet. Here the first
    // pumpEvents has to be what makes it.
    struct Payer : tp::EngineSystem {
        void pumpEvents(tp::Runtime& rt) override { Wallet::of(rt).pay(5, CoinFlow::Store); }
    };
    tp::Runtime rt(tp::Runtime::Config{});
    rt.services().addSystem(std::make_shared<Payer>());
    // One call a frame pays 5, so three frames give 15. A frame lost when the wallet joins would
    // leave less.
    rt.runFrames(3);
    EXPECT_EQ(rt.services().prefs().getInt(keys::Coins), 15);
}

}  // namespace
}  // namespace trailpark
