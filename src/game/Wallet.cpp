/*
 * Changes the stored coin balance through entries: an entry gathers its payments and purchases in
 * a batch of preference writes and keeps a record of each change. Committing writes the batch
 * first and only then reports the changes to the wallet's observers, so one that reads the store
 * finds the new balance. An entry refers to its wallet and must not outlive it.
 */
#include "game/Wallet.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

std::string_view coinFlowName(CoinFlow flow) {
    switch (flow) {
        case CoinFlow::Level: return "level";
        case CoinFlow::Bonus: return "bonus";
        case CoinFlow::DoubledReward: return "doubled_reward";
        case CoinFlow::Store: return "store";
        case CoinFlow::FreeCoins: return "free_coins";
        case CoinFlow::Daily: return "daily";
        case CoinFlow::VehiclePurchase: return "vehicle_purchase";
    }
    return "unknown";
}

Wallet& Wallet::of(tp::Runtime& rt) {
    if (auto* w = rt.services().system<Wallet>()) return *w;
    auto w = std::make_shared<Wallet>(rt);
    rt.services().addSystem(w);
    return *w;
}

int Wallet::balance() const { return rt_.services().prefs().getInt(keys::Coins); }

int Wallet::pay(long long amount, CoinFlow flow) {
    Entry e = begin();
    e.pay(amount, flow);
    return e.commit();
}

// Ids count up from 1 and are not given out again, so forgetting the same id twice removes nothing
// more.
int Wallet::observe(Observer observer) {
    observers_.emplace_back(nextId_, std::move(observer));
    return nextId_++;
}

void Wallet::forget(int id) {
    std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

Wallet::Entry::Entry(Wallet& wallet) : wallet_(wallet), keys_(wallet.rt_.services().prefs()) {}

// Reads through the batch, not the store, so a second change in one entry builds on the first.
int Wallet::Entry::start() { return keys_.getInt(keys::Coins); }

int Wallet::Entry::balance() { return start(); }

void Wallet::Entry::pay(long long amount, CoinFlow flow) {
    long long stored = start();
    // An edited store: a balance below 0 counts as 0, and one near the int
    // limit saturates instead of wrapping round.
    if (stored < 0) {
        tp::Log::warning("Coins holds " + std::to_string(stored) + ", below 0: counted as 0");
        stored = 0;
    }
    int after = std::max(0, tp::saturatingAdd(int(stored), amount));
    keys_.setInt(keys::Coins, after);
    // Records what the balance really moved by, not what was asked: taking 50 from 30 leaves 0 and
    // records -30.
    changes_.push_back({int(after - stored), after, flow});
}

bool Wallet::Entry::spend(int price, CoinFlow flow) {
    int stored = start();
    if (stored < price) return false;
    int after = tp::saturatingAdd(stored, -(long long)price);
    keys_.setInt(keys::Coins, after);
    changes_.push_back({after - stored, after, flow});
    return true;
}

int Wallet::Entry::commit() {
    int after = balance();
    keys_.commit();
    // One change a flow: the doubled reward takes the reward away and gives
    // twice back, which observers hear of as what it added.
    std::vector<CoinChange> told;
    // Only neighbours of one flow merge, which keeps the order of events. For a reward of 100,
    // changes of -100 and +200 become one of +100 with the later balance.
    for (const CoinChange& c : changes_) {
        if (!told.empty() && told.back().flow == c.flow) {
            told.back().delta += c.delta;
            told.back().balance = c.balance;
        } else {
            told.push_back(c);
        }
    }
    changes_.clear();
    // A copy: an observer may add or forget observers.
    auto observers = wallet_.observers_;
    for (const CoinChange& c : told)
        if (c.delta != 0)
            for (auto& [id, fn] : observers) fn(c);
    return after;
}

}  // namespace trailpark
