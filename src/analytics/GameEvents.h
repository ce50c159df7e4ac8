#pragma once
#include <cstdint>
#include <string>

namespace tp {

class Runtime;

// The game's typed events, beside the named ones: each goes through the
// analytics singleton when one is registered (and is skipped otherwise), so it
// obeys the same network test and consent as every other event.
class GameEvents {
public:
    struct LevelEnd {
        int level = 0;
        int vehicle = 0;
        std::string result;      // completed, failed, skipped, quit
        std::string failReason;  // fall, water, time; empty when not failed
        int64_t durationMs = 0;  // game time since the start
        int coinsPicked = 0;
        int64_t coinsPaid = 0;
        bool reviveUsed = false;
    };

    // Every committed change of the wallet becomes a `coins` event.
    static void followCoins(Runtime& rt);

    static void levelStart(int level, int vehicle);
    static void levelEnd(const LevelEnd& end);
    // format and placement in the file's words (see docs/EVENTS.md); value in
    // micros of currency.
    static void adImpression(const std::string& format, const std::string& placement, bool testUnit,
                             int64_t valueMicros, const std::string& currency, const std::string& precision);
    static void adReward(const std::string& tag, bool paid);
    // delta > 0 for a source, < 0 for a sink; balance after it.
    static void coins(int64_t delta, int64_t balance, const std::string& source);
    static void dailyClaim(int day, int amount);
    static void vehicleUnlock(int vehicle, const std::string& how);
};

}  // namespace tp
