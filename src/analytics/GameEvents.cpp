/*
 * Gives the game's typed events their names and parameters. Each public method builds an
 * EventParams and passes it to log, which hands it to the registered handler or drops it. Wallet
 * changes arrive by themselves once followCoins has subscribed, and go through coins like a direct
 * call.
 */
#include "analytics/GameEvents.h"

#include "analytics/FirebaseHandler.h"
#include "game/Wallet.h"

namespace tp {
namespace {
void log(const std::string& name, const analytics::EventParams& params) {
    if (auto* handler = FirebaseHandler::instance.get()) handler->Firebaselog(name, params);
}
}  // namespace

void GameEvents::followCoins(Runtime& rt) {
    // The callback captures nothing, so it does not depend on the lifetime of rt or of any caller.
    trailpark::Wallet::of(rt).observe([](const trailpark::CoinChange& c) {
        coins(c.delta, c.balance, std::string(trailpark::coinFlowName(c.flow)));
    });
}

void GameEvents::levelStart(int level, int vehicle) {
    log("level_start", analytics::EventParams().add("level", level).add("vehicle", vehicle));
}

void GameEvents::levelEnd(const LevelEnd& e) {
    analytics::EventParams p;
    p.add("level", e.level).add("vehicle", e.vehicle).add("result", e.result);
    // The parameter is left out rather than sent empty, so its presence marks an end that has a
    // reason.
    if (!e.failReason.empty()) p.add("fail_reason", e.failReason);
    p.add("duration_ms", e.durationMs)
        .add("coins_picked", e.coinsPicked)
        .add("coins_paid", e.coinsPaid)
        .add("revive_used", e.reviveUsed);
    log("level_end", p);
}

void GameEvents::adImpression(const std::string& format, const std::string& placement, bool testUnit,
                              int64_t valueMicros, const std::string& currency, const std::string& precision) {
    log("ad_impression", analytics::EventParams()
                             .add("format", format)
                             .add("placement", placement)
                             .add("unit_kind", testUnit ? "test" : "live")
                             .add("value_micros", valueMicros)
                             .add("currency", currency)
                             .add("precision", precision));
}

// For a payout made by a delayed call, RewardDispatch passes true before that call has run.
void GameEvents::adReward(const std::string& tag, bool paid) {
    log("ad_reward", analytics::EventParams().add("tag", tag).add("paid", paid));
}

void GameEvents::coins(int64_t delta, int64_t balance, const std::string& source) {
    // A change of zero is neither a source nor a sink, so no event is sent.
    if (delta == 0) return;
    // The sign picks the key and delta keeps its sign: -500 leaving 1500 sends delta -500, balance
    // 1500 and the flow name under "sink".
    log("coins", analytics::EventParams()
                     .add("delta", delta)
                     .add("balance", balance)
                     .add(delta > 0 ? "source" : "sink", source));
}

void GameEvents::dailyClaim(int day, int amount) {
    log("daily_claim", analytics::EventParams().add("day", day).add("amount", amount));
}

void GameEvents::vehicleUnlock(int vehicle, const std::string& how) {
    log("vehicle_unlock", analytics::EventParams().add("vehicle", vehicle).add("how", how));
}

}  // namespace tp
