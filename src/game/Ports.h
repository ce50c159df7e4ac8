#pragma once
#include <functional>
#include <string>

namespace trailpark {

// What the game asks of the ads module. Every call is skipped quietly when
// what it needs is not there: no ads manager, no ad trigger in the scene.
class AdsPort {
public:
    // Runs when the player has earned the reward. It runs later than it was
    // asked for, so it checks that what it pays into still exists.
    using Payout = std::function<void()>;

    virtual ~AdsPort() = default;
    // An interstitial, with the loading overlay up from the start of its load.
    virtual void showInterstitial() {}
    // The interstitial unit the next loads use.
    virtual void useInterstitialUnit(const std::string& /*unitId*/) {}
    // A rewarded ad through the scene's trigger. `tag` names the reward (the
    // trigger shows it); `payout` runs `delay` scaled seconds after the reward,
    // through the trigger, so a trigger gone by then pays nothing. The latest
    // request is the one paid.
    virtual void showRewarded(const std::string& /*tag*/, Payout /*payout*/, float /*delay*/ = 0) {}
    // The same through the level's rewarded-interstitial trigger.
    virtual void showRewardedInterstitial(const std::string& /*tag*/, Payout /*payout*/) {}
};

// What the game asks of the analytics module.
class AnalyticsPort {
public:
    virtual ~AnalyticsPort() = default;
    // One named event, through the analytics singleton when there is one.
    virtual void logEvent(const std::string& /*name*/) {}
};

// The ports the modules installed; until then ones that do nothing.
AdsPort& ads();
AnalyticsPort& analytics();
// The modules install theirs when their types are registered; null puts the
// do-nothing port back. The port must outlive its use.
void installAds(AdsPort* port);
void installAnalytics(AnalyticsPort* port);

}  // namespace trailpark
