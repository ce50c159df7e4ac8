#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/EngineSystem.h"
#include "platform/PreferencesBatch.h"

namespace tp {
class Runtime;
}

namespace trailpark {

// Where coins come from or go to.
enum class CoinFlow {
    Level,            // a completed level's reward and the coins picked up in it
    Bonus,            // the time bonus of a completion
    DoubledReward,    // the doubled level reward
    Store,            // the coin store's packs
    FreeCoins,        // the free coins of the main menu and the garage
    Daily,            // a daily prize
    VehiclePurchase,  // a vehicle bought with coins
};
std::string_view coinFlowName(CoinFlow flow);

// One change of the balance, as observers see it once it is committed.
struct CoinChange {
    int delta = 0;
    int balance = 0;  // after the change
    CoinFlow flow = CoinFlow::Level;
    bool operator==(const CoinChange&) const = default;
};

// The only writer of "Coins". Each reward or purchase is one entry: its coins
// and every other key the same event changes (progress, ownership, counters)
// go to the store in one commit, and the observers hear of each change after it.
class Wallet : public tp::EngineSystem {
public:
    using Observer = std::function<void(const CoinChange&)>;

    // The wallet of the runtime's store, made on first use.
    static Wallet& of(tp::Runtime& rt);
    explicit Wallet(tp::Runtime& rt) : rt_(rt) {}

    // The balance as stored (what the coin labels show).
    int balance() const;

    class Entry {
    public:
        // Adds `amount` (a negative one takes away); the balance saturates at
        // the int limit and never goes below 0. A stored balance below 0
        // counts as 0 (with a warning).
        void pay(long long amount, CoinFlow flow);
        // Takes `price` when the balance covers it; false, and nothing taken, when not.
        bool spend(int price, CoinFlow flow);
        // The balance with this entry's changes so far.
        int balance();
        // The other keys of the same event.
        tp::PreferencesBatch& keys() { return keys_; }
        // One commit; then each flow's total change, when not 0, goes to the observers.
        // Returns the balance. An entry left uncommitted writes nothing.
        int commit();

    private:
        friend class Wallet;
        explicit Entry(Wallet& wallet);
        int start();

        Wallet& wallet_;
        tp::PreferencesBatch keys_;
        std::vector<CoinChange> changes_;
    };

    Entry begin() { return Entry(*this); }
    // An entry of one payment, committed; returns the balance.
    int pay(long long amount, CoinFlow flow);

    // Every committed change, in order. The id forgets the observer again.
    int observe(Observer observer);
    void forget(int id);

private:
    tp::Runtime& rt_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextId_ = 1;
};

}  // namespace trailpark
