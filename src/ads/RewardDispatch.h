#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tp {

class Component;
class Runtime;

// One row of a reward-tag table: the screen that pays and its payout method,
// both by registered name, so the ads code needs none of the screens' headers.
struct RewardPayout {
    const char* tag;
    const char* screen;
    const char* method;
    float delay = 0;            // scaled seconds; > 0 pays through `via` on the trigger
    const char* via = nullptr;  // the trigger's own method that makes the delayed call
};

// The reward-tag tables of the two trigger components, and their dispatch.
// A payout looks the paying screen up when it runs: the screen type's static
// Instance / instance when it lists one, else its first live component. No
// screen, or no such type in this build, pays nothing.
class RewardDispatch {
public:
    static std::span<const RewardPayout> rewarded();
    static std::span<const RewardPayout> rewardedInterstitial();

    // The first row of `table` with exactly this tag (case-sensitive), or null.
    static const RewardPayout* find(std::span<const RewardPayout> table, std::string_view tag);
    // Pays `tag` now, or makes the row's delayed call on `trigger`; an unknown tag pays nothing.
    static void dispatch(Component& trigger, std::span<const RewardPayout> table, const std::string& tag);
    // The delayed half: pays the row whose `via` is this trigger method.
    static void payVia(Runtime& runtime, std::string_view via);
    // Calls the row's payout method on its screen; false when there is no screen.
    static bool pay(Runtime& runtime, const RewardPayout& row);

    // Where dispatched payouts go: pay() unless a test routes them elsewhere.
    // Empty restores pay().
    using Payer = std::function<bool(Runtime&, const RewardPayout&)>;
    static void setPayer(Payer payer);
};

}  // namespace tp
