#pragma once
#include <string>
#include <vector>

#include "dailyrewards/DailyRewardsCore.h"
#include "dailyrewards/DateTime.h"
#include "dailyrewards/ListenerList.h"
#include "dailyrewards/Reward.h"
#include "dailyrewards/TimeSpan.h"
#include "platform/TypeRegistry.h"

namespace tp {

// The calendar: which day can be claimed now, and the record of claims in
// the preferences. It pays nothing itself: a claim raises onClaimPrize with
// the day, and the listeners pay before the claim is stored.
class DailyRewards : public DailyRewardsCore<DailyRewards> {
public:
    static constexpr const char* LAST_REWARD_TIME = "LastRewardTime";
    static constexpr const char* LAST_REWARD = "LastReward";
    static constexpr const char* DEBUG_TIME = "DebugTime";
    static constexpr const char* FMT = "O";
    static constexpr const char* kCreatedObjectName = "DailyRewards";

    std::vector<Reward> rewards;  // the days in order; its length is the cycle
    DateTime lastRewardTime;
    int availableReward = 0;  // 1..N, or 0 when nothing can be claimed
    int lastReward = 0;       // 0: none in the current cycle
    bool keepOpen = true;
    ListenerList<int> onClaimPrize;  // (day)
    TimeSpan debugTime;              // added to now everywhere

    void onFirstFrame() override { InitializeTimer(); }
    void onAppPause(bool pauseStatus) override;

    void InitializeTimer();
    void CheckRewards();
    void ClaimPrize();
    // Day 1..N; any other day gives an empty reward and a warning.
    Reward GetReward(int day) const;
    // Until the next day can be claimed.
    TimeSpan GetTimeDifference() const;
    void Reset();

    std::string GetLastRewardKey() const { return LAST_REWARD; }
    std::string GetLastRewardTimeKey() const { return LAST_REWARD_TIME; }
    std::string GetDebugTimeKey() const { return DEBUG_TIME; }

    static void describe(TypeBuilder<DailyRewards>& t);

private:
    // The stored claim time, or nothing (with one warning per bad text) when
    // it cannot be read.
    std::optional<DateTime> storedClaimTime(const std::string& text);
    std::string warnedText_;
};

}  // namespace tp
