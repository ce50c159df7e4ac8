/*
 * Keeps a streak of daily claims in the preferences and works out which day can be claimed now.
 * CheckRewards turns the stored day and time into availableReward, where 0 means nothing to claim;
 * ClaimPrize pays that day, stores it and checks again. Both measure time as now plus debugTime,
 * so InitializeTimer sets these two before its first check.
 */
#include "dailyrewards/DailyRewards.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dailyrewards/RoundTripText.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace tp {

namespace {

constexpr size_t kQuotedTextLimit = 48;

// The fraction is cut towards zero, so 25.9 gives 25 and -1.5 gives -1. Clamping comes before the
// cast because converting a double outside the int range is undefined.
int32_t wholeHours(TimeSpan span) {
    double h = std::trunc(span.totalHours());
    return int32_t(std::clamp(h, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

void DailyRewards::InitializeTimer() {
    InitializeDate();
    const int storedHours = runtime().services().prefs().getInt(DEBUG_TIME, 0);
    debugTime = TimeSpan::fromHours(storedHours);
    // An offset that moves the clock out of the years a claim's text can hold
    // would store a claim no later start can read: it would pay again.
    if (!parseRoundTrip(formatRoundTrip(now + debugTime, std::chrono::minutes(0)))) {
        Log::warning(std::string("DailyRewards: \"") + DEBUG_TIME + "\" holds " +
                     std::to_string(storedHours) +
                     " hours, which moves the clock past the years 1 to 9999: 0 is used");
        // Both the value in use and the stored one are cleared, so the next start does not meet
        // the same offset again.
        debugTime = TimeSpan();
        runtime().services().prefs().setInt(DEBUG_TIME, 0);
    }
    CheckRewards();
    // Fired after the check, so listeners find availableReward already worked out.
    onInitialize.fire(false, "");
}

std::optional<DateTime> DailyRewards::storedClaimTime(const std::string& text) {
    if (auto t = parseRoundTrip(text)) return t;
    // CheckRewards runs again on pauses and claims, so the same unreadable text is logged once and
    // not every time.
    if (text != warnedText_) {
        warnedText_ = text;
        std::string shown = text.size() > kQuotedTextLimit ? text.substr(0, kQuotedTextLimit) + "..." : text;
        Log::warning(std::string("DailyRewards: \"") + LAST_REWARD_TIME + "\" holds \"" + shown +
                     "\", which is not a date-time; treated as never claimed");
    }
    return std::nullopt;
}

void DailyRewards::CheckRewards() {
    PreferencesStore& prefs = runtime().services().prefs();
    std::string text = prefs.getString(LAST_REWARD_TIME, "");
    lastReward = prefs.getInt(LAST_REWARD, 0);
    // A day the calendar does not have would be counted on past its last day
    // for good: the cycle starts again instead. A calendar without days (the
    // one made when a scene has none) cannot judge the stored streak, and
    // must not write over it.
    if (!rewards.empty() && (lastReward < 0 || size_t(lastReward) > rewards.size())) {
        Log::warning(std::string("DailyRewards: \"") + LAST_REWARD + "\" holds " + std::to_string(lastReward) +
                     ", not a day 0 to " + std::to_string(rewards.size()) + ": 0 is used");
        lastReward = 0;
        prefs.setInt(LAST_REWARD, 0);
    }
    if (text.empty()) {
        availableReward = 1;
        return;
    }
    auto claimed = storedClaimTime(text);
    if (!claimed) {
        // Never claimed as far as we can tell; the keys stay until the next claim rewrites them.
        availableReward = 1;
        lastReward = 0;
        return;
    }
    lastRewardTime = *claimed;

    double elapsedHours = ((now + debugTime) - lastRewardTime).totalHours();
    // A clock set back counts as elapsed time too.
    int64_t days = int64_t(std::fabs(elapsedHours) / 24.0);
    // Under 24 hours gives 0 and nothing to claim, 24 to under 48 gives 1 and the next day of the
    // streak, and 48 or more starts again at day 1. A clock 30 hours behind the last claim also
    // counts as 1.
    if (days == 0) {
        availableReward = 0;
    } else if (days == 1) {
        // After the last day the calendar begins anew: with 7 rewards, a last claim of 7 leads to
        // day 1 and a last claim of 3 to day 4.
        if (lastReward == int(rewards.size())) {
            availableReward = 1;
            lastReward = 0;
        } else {
            availableReward = lastReward + 1;
            Log::info(" Player can claim prize " + std::to_string(availableReward));
        }
    } else {
        // The reset is made in memory only. The stored day stays until the next claim, and a new
        // check reaches the same result from it.
        availableReward = 1;
        lastReward = 0;
        Log::info(" Prize reset ");
    }
}

void DailyRewards::ClaimPrize() {
    if (availableReward >= 1) {
        // Copied first, so the day stored is the one the listeners were given, even if one of them
        // causes availableReward to change.
        int day = availableReward;
        onClaimPrize.fire(day);
        PreferencesStore& prefs = runtime().services().prefs();
        prefs.setInt(LAST_REWARD, day);
        prefs.setString(LAST_REWARD_TIME, formatRoundTripLocal(now + debugTime));
        // The claim time above includes the debug offset, so the offset is stored with it; without
        // it the next start would compare a shifted claim with an unshifted clock. InitializeTimer
        // reads it back as whole hours.
        prefs.setInt(DEBUG_TIME, wholeHours(debugTime));
    } else {
        Log::error("Error! The player is trying to claim the same reward twice.");
    }
    // After a claim this sets availableReward to 0, as no time has passed since the one just
    // stored.
    CheckRewards();
}

Reward DailyRewards::GetReward(int day) const {
    // Days count from 1 and the list from 0. The test for at least 1 comes before the unsigned
    // cast, which would turn a negative day into a huge number. Other days get an empty reward and
    // a warning.
    if (day >= 1 && size_t(day) <= rewards.size()) return rewards[size_t(day) - 1];
    Log::warning("DailyRewards on " + object().name + ": no day " + std::to_string(day) + " among its " +
                 std::to_string(rewards.size()) + " rewards");
    return {};
}

TimeSpan DailyRewards::GetTimeDifference() const {
    // Time left until 24 hours after the last claim: 10 hours after it, 14 remain. The result
    // turns negative once the wait is over.
    return (lastRewardTime + TimeSpan::fromHours(24)) - (now + debugTime);
}

void DailyRewards::Reset() {
    // Only the stored keys go. The fields in memory keep their values until CheckRewards or
    // InitializeTimer runs again.
    PreferencesStore& prefs = runtime().services().prefs();
    prefs.deleteKey(LAST_REWARD);
    prefs.deleteKey(LAST_REWARD_TIME);
    prefs.deleteKey(DEBUG_TIME);
}

void DailyRewards::onAppPause(bool pauseStatus) {
    DailyRewardsCore::onAppPause(pauseStatus);
    // Runs on pause and on resume alike, after the base class has handled the change.
    CheckRewards();
}

void DailyRewards::describe(TypeBuilder<DailyRewards>& t) {
    t.base<DailyRewardsCore<DailyRewards>>()
        .field("rewards", &DailyRewards::rewards)
        .state("lastRewardTime", &DailyRewards::lastRewardTime)
        .state("availableReward", &DailyRewards::availableReward)
        .state("lastReward", &DailyRewards::lastReward)
        .field("keepOpen", &DailyRewards::keepOpen)
        .state("debugTime", &DailyRewards::debugTime)
        .method("InitializeTimer", &DailyRewards::InitializeTimer)
        .method("CheckRewards", &DailyRewards::CheckRewards)
        .method("ClaimPrize", &DailyRewards::ClaimPrize)
        .method("Reset", &DailyRewards::Reset)
        .state("onClaimPrize", &DailyRewards::onClaimPrize)
        .method("GetReward", &DailyRewards::GetReward)
        .method("GetTimeDifference", &DailyRewards::GetTimeDifference)
        .method("GetLastRewardKey", &DailyRewards::GetLastRewardKey)
        .method("GetLastRewardTimeKey", &DailyRewards::GetLastRewardTimeKey)
        .method("GetDebugTimeKey", &DailyRewards::GetDebugTimeKey);
}

}  // namespace tp
