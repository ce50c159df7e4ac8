/*
 * Pins down the text form of the ad network's settings. apply takes one command, a format or "all"
 * followed by KEY=VALUE pairs, and applyAll takes several of them separated by semicolons. Both
 * return nullopt on success and otherwise a message that names the bad part. The error tests
 * compare the whole object before and after, since a refused text must leave it as it was.
 */
#include <gtest/gtest.h>

#include "sdk/ads/AdNetworkSettings.h"

namespace tp::ads {
namespace {

TEST(AdNetworkSettings, DefaultsFillEverythingAfterOneSecondAndCloseAfterFive) {
    AdNetworkSettings s;
    for (AdFormat f : kAllFormats) {
        EXPECT_EQ(s[f].fill, 1.0);
        EXPECT_EQ(s[f].latency, 1.0);
        EXPECT_FALSE(s[f].showFails);
        EXPECT_EQ(s[f].watch, 5.0);
        EXPECT_TRUE(s[f].earnReward);
    }
}

TEST(AdNetworkSettings, AppliesKeysToOneFormatOnly) {
    AdNetworkSettings s;
    // Tabs and runs of spaces separate keys as one space does, and watch=never is kept as an empty
    // optional rather than as a number.
    ASSERT_EQ(s.apply("rewarded fill=0.25 latency=3 show=fail\twatch=never   reward=skip"), std::nullopt);
    EXPECT_EQ(s[AdFormat::Rewarded], (FormatSettings{0.25, 3.0, true, std::nullopt, false}));
    EXPECT_EQ(s[AdFormat::RewardedInterstitial], FormatSettings{});

    // The show key governs two flags at once: refuse sets its own and clears the one that fail
    // set, and ok below clears both.
    ASSERT_EQ(s.apply("rewarded show=refuse"), std::nullopt);
    EXPECT_FALSE(s[AdFormat::Rewarded].showFails) << "one show outcome at a time";
    EXPECT_TRUE(s[AdFormat::Rewarded].showRefused);

    ASSERT_EQ(s.apply("rewarded show=ok reward=earn watch=0"), std::nullopt);
    EXPECT_FALSE(s[AdFormat::Rewarded].showFails);
    EXPECT_FALSE(s[AdFormat::Rewarded].showRefused);
    EXPECT_TRUE(s[AdFormat::Rewarded].earnReward);
    EXPECT_EQ(s[AdFormat::Rewarded].watch, 0.0);
}

TEST(AdNetworkSettings, AllSetsEveryFormat) {
    AdNetworkSettings s;
    ASSERT_EQ(s.apply("all latency=0.5"), std::nullopt);
    for (AdFormat f : kAllFormats) EXPECT_EQ(s[f].latency, 0.5) << formatName(f);
}

TEST(AdNetworkSettings, CommandLineGroupsApplyInOrder) {
    AdNetworkSettings s;
    // Blank groups are passed over. The "all" group touches only the show outcome, so Rewarded
    // keeps the latency of 3 from the group before it and Interstitial stays at the default of 1.
    ASSERT_EQ(s.applyAll("rewarded fill=0 latency=3;all show=fail; ;"), std::nullopt);
    EXPECT_EQ(s[AdFormat::Rewarded].fill, 0.0);
    EXPECT_EQ(s[AdFormat::Rewarded].latency, 3.0);
    EXPECT_EQ(s[AdFormat::Interstitial].latency, 1.0);
    for (AdFormat f : kAllFormats) EXPECT_TRUE(s[f].showFails) << formatName(f);
}

struct BadText {
    const char* text;
    const char* named;  // the part the message must name
};

void PrintTo(const BadText& b, std::ostream* os) { *os << '"' << b.text << '"'; }

class AdNetworkSettingsErrors : public testing::TestWithParam<BadText> {};

TEST_P(AdNetworkSettingsErrors, NameTheBadPartAndChangeNothing) {
    AdNetworkSettings s;
    // Starting from a value that is not the default also catches a failure that resets the
    // settings instead of keeping them.
    ASSERT_EQ(s.apply("interstitial latency=2"), std::nullopt);
    const AdNetworkSettings before = s;

    // applyAll is used so that the table can hold several groups: in "all latency=9;rewarded
    // foo=1" the first group is good, yet it must not be applied either.
    auto error = s.applyAll(GetParam().text);
    ASSERT_TRUE(error.has_value()) << GetParam().text;
    EXPECT_NE(error->find(GetParam().named), std::string::npos) << *error;
    EXPECT_EQ(s, before) << "a bad text must not apply any of its parts";
}

// The numbers show the limits: fill is refused at 2 and at -0.1, and latency when negative, not
// finite or followed by a unit as in "1s".
INSTANTIATE_TEST_SUITE_P(
    Table, AdNetworkSettingsErrors,
    testing::Values(BadText{"video fill=1", "unknown format 'video'"},
                    BadText{"rewarded", "no KEY=VALUE after 'rewarded'"},
                    BadText{"rewarded fill", "got 'fill'"},
                    BadText{"rewarded =1", "got '=1'"},
                    BadText{"rewarded fil=0", "unknown key 'fil'"},
                    BadText{"rewarded fill=2", "'fill=2'"},
                    BadText{"rewarded fill=-0.1", "'fill=-0.1'"},
                    BadText{"rewarded fill=half", "'fill=half'"},
                    BadText{"rewarded fill=", "'fill='"},
                    BadText{"rewarded latency=-1", "'latency=-1'"},
                    BadText{"rewarded latency=nan", "'latency=nan'"},
                    BadText{"rewarded latency=inf", "'latency=inf'"},
                    BadText{"rewarded latency=1s", "'latency=1s'"},
                    BadText{"rewarded watch=forever", "'watch=forever'"},
                    BadText{"rewarded show=maybe", "'show=maybe'"},
                    BadText{"rewarded reward=yes", "'reward=yes'"},
                    // the good keys before the bad one are not applied either
                    BadText{"interstitial latency=9 fill=x", "'fill=x'"},
                    BadText{"all latency=9;rewarded foo=1", "'rewarded foo=1'"}));

TEST(AdNetworkSettings, EmptyCommandIsAnError) {
    AdNetworkSettings s;
    // apply needs a command, so blanks alone are an error here, whereas applyAll skips a blank
    // group.
    EXPECT_TRUE(s.apply("   ").has_value());
    EXPECT_EQ(s.applyAll(""), std::nullopt) << "an empty --ads option sets nothing";
}

}  // namespace
}  // namespace tp::ads
