/*
 * Checks the daily reward calendar by claiming, moving time and looking at which day opens next. A
 * typical test adds a calendar through the fixture, calls ClaimPrize, shifts calendar.now by hand
 * and calls CheckRewards, which works out availableReward and lastReward again. What a claim saved
 * is read from the preference keys LastReward, LastRewardTime and DebugTime, so the in-memory view
 * and the stored state are checked apart. Keys that a calendar should read at start have to be set
 * before addCalendar, and the resume test moves the fixture's clock instead of now.
 */
#include "dailyrewards/DailyRewards.h"

#include "dailyrewards/DailyRewardsFixture.h"
#include "dailyrewards/IntegrationDailyRewards.h"
#include "platform/Services.h"
#include "platform/World.h"

using namespace tp;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

using DailyRewardsTest = DailyRewardsFixture;

TEST_F(DailyRewardsTest, FirstStartEverMakesDayOneClaimable) {
    auto& calendar = addCalendar();
    EXPECT_TRUE(calendar.isInitialized);
    EXPECT_EQ(calendar.now, at(0s));
    EXPECT_EQ(calendar.availableReward, 1);
    EXPECT_EQ(calendar.lastReward, 0);
    // With no earlier claim there is no streak to lose, so day 1 opens without the reset message.
    EXPECT_EQ(countLogs(" Prize reset "), 0);
}

// The limits are half-open: from 24 h up to just under 48 h the next day opens, and at 48 h the
// streak is lost. A clock set back is judged by the size of the gap, so -25 h opens day 2 as 25 h
// would, and -49 h resets.
TEST_F(DailyRewardsTest, TimeSinceTheLastClaimDecidesTheClaimableDay) {
    struct Case {
        const char* what;
        Ticks sinceClaim;
        int available;
        int last;
        const char* log;
    };
    const Case cases[] = {
        {"23 h", 23h, 0, 1, nullptr},
        {"24 h", 24h, 2, 1, " Player can claim prize 2"},
        {"47 h 59 min", 47h + 59min, 2, 1, " Player can claim prize 2"},
        {"48 h", 48h, 1, 0, " Prize reset "},
        {"clock set back 10 h", -10h, 0, 1, nullptr},
        {"clock set back 25 h", -25h, 2, 1, " Player can claim prize 2"},
        {"clock set back 49 h", -49h, 1, 0, " Prize reset "},
    };
    auto& calendar = addCalendar();
    calendar.ClaimPrize();
    ASSERT_EQ(prefInt("LastReward"), 1);
    const DateTime claimed = calendar.now;
    for (const Case& c : cases) {
        Log::clear();
        // Measured from the same claim instant each time, so the offsets don't add up from case to
        // case.
        calendar.now = claimed + TimeSpan(c.sinceClaim);
        // The 48 h case leaves lastReward at 0, yet the next one expects 1 again, so CheckRewards
        // has to start from the stored day and not from its previous result.
        calendar.CheckRewards();
        EXPECT_EQ(calendar.availableReward, c.available) << c.what;
        EXPECT_EQ(calendar.lastReward, c.last) << c.what;
        if (c.log) EXPECT_EQ(countLogs(c.log), 1) << c.what;
        else EXPECT_TRUE(Log::lines().empty()) << c.what << ": " << Log::lines().front().text;
    }
    // Only the in-memory view moved: the stored claim is still day 1.
    EXPECT_EQ(prefInt("LastReward"), 1);
}

// The countdown runs from the claim to the 24 h mark: 24 h right after claiming, and 24 - 23 = 1 h
// here, with nothing claimable in between.
TEST_F(DailyRewardsTest, TwentyThreeHoursAfterAClaimTheNextDayIsAnHourAway) {
    auto& calendar = addCalendar();
    calendar.ClaimPrize();
    EXPECT_EQ(calendar.availableReward, 0);
    EXPECT_EQ(calendar.GetTimeDifference(), TimeSpan(24h));
    calendar.now += TimeSpan(23h);
    calendar.CheckRewards();
    EXPECT_EQ(calendar.availableReward, 0);
    EXPECT_EQ(calendar.GetTimeDifference(), TimeSpan(1h));
}

// Claims of days 1, 2 and 3 come exactly 24 h apart, so none of them breaks the streak. The check
// after the third finds no day 4 in a cycle of three and goes back to day 1 with lastReward 0.
TEST_F(DailyRewardsTest, AfterTheLastDayTheCycleStartsAgainAtDayOne) {
    auto& calendar = addCalendar(3);
    for (int day = 1; day <= 3; ++day) {
        ASSERT_EQ(calendar.availableReward, day);
        calendar.ClaimPrize();
        calendar.now += TimeSpan(24h);
        calendar.CheckRewards();
    }
    EXPECT_EQ(calendar.availableReward, 1);
    EXPECT_EQ(calendar.lastReward, 0);
}

TEST_F(DailyRewardsTest, StoredClaimTimeReadsBackAsTheClaimInstant) {
    auto& calendar = addCalendar();
    calendar.now += TimeSpan(Ticks(1234567));  // sub-second digits survive
    // Taken before the claim, and with the debug offset added, because the shifted time is what a
    // claim records.
    DateTime claimedAt = calendar.now + calendar.debugTime;
    calendar.ClaimPrize();
    auto stored = parseRoundTrip(pref("LastRewardTime"));
    ASSERT_TRUE(stored) << pref("LastRewardTime");
    EXPECT_EQ(*stored, claimedAt);
    EXPECT_EQ(calendar.lastRewardTime, claimedAt);
}

TEST_F(DailyRewardsTest, DebugOffsetMakesTheNextDayClaimableAndIsStoredInWholeHours) {
    auto& calendar = addCalendar();
    calendar.ClaimPrize();
    calendar.debugTime = TimeSpan::fromDays(1);
    calendar.CheckRewards();
    EXPECT_EQ(calendar.availableReward, 2);
    EXPECT_EQ(calendar.now, at(0s));  // the clock itself did not move
    // With now still at 0 h and an offset of one day, this claim is stored as made at 24 h.
    calendar.ClaimPrize();
    EXPECT_EQ(prefInt("DebugTime"), 24);
    EXPECT_EQ(*parseRoundTrip(pref("LastRewardTime")), at(24h));

    struct Case {
        Ticks offset;
        int stored;
    };
    // Minutes are cut towards zero and not rounded: 90 min gives 1, -90 min gives -1 rather than
    // -2, and 59 min gives 0.
    for (Case c : {Case{90min, 1}, Case{-90min, -1}, Case{59min, 0}}) {
        calendar.debugTime = TimeSpan(c.offset);
        // Two days on the clock keep each round claimable whatever the offset. Counting offsets,
        // the gaps since the previous claim are 25.5 h, 45 h and 50 h 29 min, so the first two
        // open the next day and the last resets to day 1.
        calendar.now += TimeSpan(48h);
        calendar.CheckRewards();
        calendar.ClaimPrize();
        EXPECT_EQ(prefInt("DebugTime"), c.stored) << duration_cast<minutes>(c.offset).count() << " min";
    }
}

TEST_F(DailyRewardsTest, StoredDebugOffsetIsReadBackAtStart) {
    // All three keys must be in place before the calendar starts. The clock and the stored claim
    // are both at 0 h, so the 24 h offset alone makes the gap that opens day 5 after day 4.
    rt->services().prefs().setInt("DebugTime", 24);
    rt->services().prefs().setString("LastRewardTime", formatRoundTrip(at(0s), 0min));
    rt->services().prefs().setInt("LastReward", 4);
    auto& calendar = addCalendar();
    EXPECT_EQ(calendar.debugTime, TimeSpan(24h));
    EXPECT_EQ(calendar.availableReward, 5);
}

TEST_F(DailyRewardsTest, ClaimingTwiceStoresNothingTheSecondTime) {
    auto& calendar = addCalendar();
    int raised = 0;
    calendar.onClaimPrize.addCall(this, [&](int) { ++raised; });
    calendar.ClaimPrize();
    auto time = pref("LastRewardTime");
    // An hour's difference makes a second write visible, since it would store another time.
    calendar.now += TimeSpan(1h);
    // Cleared so that the single line counted below can only come from the second claim.
    Log::clear();
    calendar.ClaimPrize();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(pref("LastRewardTime"), time);
    EXPECT_EQ(prefInt("LastReward"), 1);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].level, LogLevel::Error);
    EXPECT_EQ(Log::lines()[0].text, "Error! The player is trying to claim the same reward twice.");
}

TEST_F(DailyRewardsTest, ListenersRunBeforeTheClaimIsStored) {
    auto& calendar = addCalendar();
    int day = 0;
    // Starts as true so that the test also fails if the listener is never called.
    bool storedYet = true;
    calendar.onClaimPrize.addCall(this, [&](int d) {
        day = d;
        storedYet = rt->services().prefs().hasKey("LastRewardTime");
    });
    calendar.ClaimPrize();
    EXPECT_EQ(day, 1);
    EXPECT_FALSE(storedYet);
}

TEST_F(DailyRewardsTest, UnreadableClaimTimeCountsAsNeverClaimedWithOneWarning) {
    // Each text fails differently: no date at all, a well-formed date that February doesn't have,
    // and a complete stamp with extra characters after it.
    for (const char* bad : {"yesterday", "2024-02-30T10:00:00.0000000+00:00", "2024-03-10T12:00:00.0000000+00:00junk"}) {
        SCOPED_TRACE(bad);
        Log::clear();
        rt->services().prefs().setString("LastRewardTime", bad);
        rt->services().prefs().setInt("LastReward", 3);
        rt->services().prefs().setInt("DebugTime", 2);
        auto& calendar = addCalendar();
        // Further checks meet the same bad text again, but the warning count below must stay at
        // one for this calendar.
        calendar.CheckRewards();
        calendar.CheckRewards();
        EXPECT_EQ(calendar.availableReward, 1);
        EXPECT_EQ(calendar.lastReward, 0);
        EXPECT_EQ(countLogs("\"LastRewardTime\""), 1);
        // Nothing else is lost: the keys wait for the next claim to rewrite them.
        EXPECT_EQ(pref("LastRewardTime"), bad);
        EXPECT_EQ(prefInt("LastReward"), 3);
        EXPECT_EQ(prefInt("DebugTime"), 2);
        // Claiming replaces the bad text with a readable time and starts over at day 1, not at day
        // 4 after the stored 3.
        calendar.ClaimPrize();
        EXPECT_EQ(prefInt("LastReward"), 1);
        EXPECT_TRUE(parseRoundTrip(pref("LastRewardTime")));
        EXPECT_EQ(calendar.availableReward, 0);
        EXPECT_EQ(countLogs("\"LastRewardTime\""), 1);
        // Removed before the next text, so that each round starts with a fresh calendar that reads
        // the keys anew.
        rt->world().destroy(calendar.object());
        rt->frame();
    }
}

TEST_F(DailyRewardsTest, ResumeReadsTheClockAgainAndRechecks) {
    auto& calendar = addCalendar();
    calendar.ClaimPrize();
    // Moves the clock service, not calendar.now, which stays at 0 h until the resume reads it.
    dateTime->advance(24h);
    rt->notifyAppPause(true);
    EXPECT_EQ(calendar.availableReward, 0);  // a pause does not read the clock
    rt->notifyAppPause(false);
    EXPECT_EQ(calendar.now, at(24h));
    EXPECT_EQ(calendar.availableReward, 2);
}

TEST_F(DailyRewardsTest, TickTimeAddsUnscaledFrameTimeOnceInitialised) {
    auto& early = rt->world().createObject("Early").attach<DailyRewards>();
    // Before initialisation a tick must leave now at its minimum value.
    early.TickTime();
    EXPECT_FALSE(early.isInitialized);
    EXPECT_EQ(early.now, DateTime::minValue());
    // A stopped time scale shows that the calendar advances by real frame time, so a paused game
    // still counts down.
    rt->setTimeScale(0);
    rt->runFrames(2);  // the first frame has no length
    DateTime before = early.now;
    early.TickTime();
    EXPECT_NEAR((early.now - before).totalSeconds(), rt->time().unscaledDeltaTime, 1e-6);
    // Rules out a frame of zero length, with which the comparison above would hold even if
    // TickTime did nothing.
    EXPECT_GT(rt->time().unscaledDeltaTime, 0.f);
}

TEST_F(DailyRewardsTest, FormattedTimeShowsHoursMinutesSecondsWithDaysDropped) {
    struct Case {
        Ticks span;
        const char* text;
    };
    // One tick short of 24 h still reads 23:59:59, so fractions are cut, and 25 h 2 min 3 s loses
    // its full day and reads 01:02:03.
    const Case cases[] = {
        {0s, "00:00:00"}, {1h, "01:00:00"}, {24h - Ticks(1), "23:59:59"}, {25h + 2min + 3s, "01:02:03"},
    };
    for (const Case& c : cases) EXPECT_EQ(DailyRewards::GetFormattedTime(TimeSpan(c.span)), c.text);
}

TEST_F(DailyRewardsTest, FirstCalendarIsRegisteredAndFoundOrMadeOnDemand) {
    auto& first = addCalendar(7, "First");
    auto& second = addCalendar(7, "Second");
    EXPECT_EQ(DailyRewards::_instance.get(), &first);
    EXPECT_EQ(DailyRewards::instance(*rt), &first);
    // With the registered calendar gone, the lookup has to fall back on the other one in the
    // world. Once that is destroyed too, it creates an object named DailyRewards and returns the
    // same one on later calls.
    rt->world().destroy(first.object());
    rt->frame();
    EXPECT_EQ(DailyRewards::instance(*rt), &second);
    rt->world().destroy(second.object());
    rt->frame();
    DailyRewards* made = DailyRewards::instance(*rt);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->object().name, "DailyRewards");
    EXPECT_EQ(DailyRewards::instance(*rt), made);
}

TEST_F(DailyRewardsTest, ResetDeletesTheThreeKeys) {
    auto& calendar = addCalendar();
    calendar.ClaimPrize();
    // An unrelated key, to show that Reset doesn't wipe the whole preference store.
    rt->services().prefs().setInt("Coins", 5);
    calendar.Reset();
    for (const char* key : {"LastReward", "LastRewardTime", "DebugTime"}) EXPECT_FALSE(rt->services().prefs().hasKey(key)) << key;
    EXPECT_EQ(prefInt("Coins"), 5);
}

TEST_F(DailyRewardsTest, RewardOutsideTheCycleIsEmptyAndWarned) {
    auto& calendar = addCalendar(2);
    EXPECT_EQ(calendar.GetReward(2).reward, 200);
    // Days count from 1, so in a cycle of two both 0 and 3 lie just outside. Each gives an empty
    // reward and one warning naming the day.
    for (int day : {0, 3, -1}) {
        Log::clear();
        Reward r = calendar.GetReward(day);
        EXPECT_EQ(r.reward, 0);
        EXPECT_TRUE(r.unit.empty());
        EXPECT_EQ(countLogs("no day " + std::to_string(day)), 1);
    }
}

TEST_F(DailyRewardsTest, IntegrationAddsEachClaimedAmountUntilHidden) {
    auto& calendar = addCalendar();
    // Has to be listening before the first claim, or that amount would be missing from the total.
    auto& tally = rt->world().createObject("Tally").attach<IntegrationDailyRewards>();
    calendar.ClaimPrize();
    EXPECT_EQ(prefInt("MY_REWARD_KEY"), 100);
    EXPECT_TRUE(Log::contains("Coins"));
    calendar.now += TimeSpan(24h);
    calendar.CheckRewards();
    calendar.ClaimPrize();
    // Day 2 adds its 200 to the 100 already stored.
    EXPECT_EQ(prefInt("MY_REWARD_KEY"), 300);
    // Hiding the object drops its listener, so the third claim below goes through without changing
    // the total.
    tally.object().setShown(false);
    EXPECT_FALSE(calendar.onClaimPrize.hasListener(&tally));
    calendar.now += TimeSpan(24h);
    calendar.CheckRewards();
    calendar.ClaimPrize();
    EXPECT_EQ(prefInt("MY_REWARD_KEY"), 300);
}

}  // namespace
