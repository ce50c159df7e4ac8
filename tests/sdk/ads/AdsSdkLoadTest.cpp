/*
 * Checks how a load request turns into one callback with either an ad or an error. Asking only
 * starts the load; pump is given the current time and delivers whatever has come due, so the tests
 * move time by pumping and then look at the number of calls. The settings for fill and latency and
 * the online state decide the outcome. The tests of seeds and lifetimes build their own SDK
 * instead of using the fixture's.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"

namespace tp::ads::test {
namespace {

using Kind = AdsSdk::Record::Kind;

class AdsSdkLoad : public AdsFixture {};

TEST_F(AdsSdkLoad, ResultArrivesOnlyOnceTheLatencyHasPassedInRealTime) {
    sdk.network().settings.apply("interstitial latency=1");
    // This pump gives the SDK its clock, so the latency counts from the moment of the load.
    frame();
    auto result = startLoad(AdFormat::Interstitial);
    // 59 frames of 1/60 s are about 0.983 s, just short of the latency.
    frames(59);
    EXPECT_EQ(result->calls, 0) << "nothing before the latency";
    frame();  // 60 frames of 1/60 s: exactly one second, despite rounding
    ASSERT_EQ(result->calls, 1);
    ASSERT_TRUE(result->ad);
    EXPECT_FALSE(result->error);
    EXPECT_EQ(result->ad->format(), AdFormat::Interstitial);
    EXPECT_EQ(result->ad->adUnitId(), "unit");
    EXPECT_TRUE(result->ad->canShow());
    // Two more seconds of pumps show that the result is not delivered again.
    frames(120);
    EXPECT_EQ(result->calls, 1);
}

TEST_F(AdsSdkLoad, LatencyIsRealTimeBetweenPumpsNotFrameCount) {
    sdk.network().settings.apply("rewarded latency=3");
    // pump takes a point in time, not a step. A load asked at 10.0 with a latency of 3 is due at
    // 13.0, so 12.9 is too early, however few pumps there were.
    sdk.pump(10.0);
    auto result = startLoad(AdFormat::Rewarded);
    sdk.pump(12.9);
    EXPECT_EQ(result->calls, 0);
    sdk.pump(13.0);
    EXPECT_EQ(result->calls, 1);
}

TEST_F(AdsSdkLoad, LoadBeforeTheFirstPumpCountsFromTheFirstPump) {
    auto result = startLoad(AdFormat::AppOpen);
    // With the default latency of 1 the load is due at 101. Counted from zero it would have been
    // due long ago and would arrive in this very pump.
    sdk.pump(100.0);  // a steady clock does not start at zero
    EXPECT_EQ(result->calls, 0);
    sdk.pump(101.0);
    EXPECT_EQ(result->calls, 1);
}

TEST_F(AdsSdkLoad, ResultsArriveInTheOrderTheyCompleteNotTheOrderAsked) {
    sdk.network().settings.applyAll("interstitial latency=2;rewarded latency=1");
    frame();
    std::vector<std::string> order;
    // Asked first but due after two seconds; the rewarded load below is due after one and so
    // overtakes it.
    InterstitialAd::load("slow", {}, [&](auto, auto) { order.push_back("interstitial"); });
    RewardedAd::load("fast", {}, [&](auto, auto) { order.push_back("rewarded"); });
    run(2);
    EXPECT_EQ(order, (std::vector<std::string>{"rewarded", "interstitial"}));
}

struct FillCase {
    double fill;
    bool fills;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << "fill=" << c.fill; }

class AdsSdkFill : public AdsFixture, public testing::WithParamInterface<FillCase> {};

TEST_P(AdsSdkFill, FillDecides) {
    sdk.network().settings[AdFormat::Interstitial].fill = GetParam().fill;
    sdk.network().settings[AdFormat::Rewarded].fill = GetParam().fill;
    sdk.network().settings[AdFormat::RewardedInterstitial].fill = GetParam().fill;
    sdk.network().settings[AdFormat::AppOpen].fill = GetParam().fill;
    frame();
    for (AdFormat f : kFullScreenFormats) {
        // Repeated because fill is a chance: at 1.0 not one of the twenty draws may miss, and at
        // 0.0 not one may hit.
        for (int i = 0; i < 20; ++i) {
            auto result = startLoad(f, "unit");
            // One second is the default latency, so each load is settled before the next is asked.
            run(1);
            ASSERT_EQ(result->calls, 1);
            if (GetParam().fills) {
                ASSERT_TRUE(result->ad) << formatName(f);
                EXPECT_FALSE(result->error);
            } else {
                EXPECT_FALSE(result->ad) << formatName(f);
                ASSERT_TRUE(result->error);
                EXPECT_EQ(result->error->code, AdErrorCode::NoFill);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AdsSdkFill,
                         testing::Values(FillCase{1.0, true}, FillCase{0.0, false}));

// Returns which of 64 loads filled, in the order of their callbacks. These write to a local vector
// by reference, so they must all have run before the function returns; the pump at 1 reaches the
// default latency of every load.
std::vector<bool> fillSequence(uint32_t seed) {
    AdsSdk sdk(seed);
    sdk.network().settings.apply("all fill=0.5");
    std::vector<bool> filled;
    sdk.pump(0);
    for (int i = 0; i < 64; ++i)
        InterstitialAd::load(sdk, "unit", {}, [&](auto ad, auto) { filled.push_back(ad != nullptr); });
    sdk.pump(1);
    return filled;
}

TEST(AdsSdkSeed, SameSeedSameFillsAnotherSeedOthers) {
    auto a = fillSequence(7);
    ASSERT_EQ(a.size(), 64u);
    EXPECT_EQ(fillSequence(7), a);
    EXPECT_NE(fillSequence(8), a);
    // About 32 of 64 are expected, and 17 to 47 pass. The seed is fixed, so the count does not
    // vary from run to run.
    const auto filled = std::count(a.begin(), a.end(), true);
    EXPECT_GT(filled, 16) << "fill=0.5 should fill about half";
    EXPECT_LT(filled, 48);

    AdsSdk sdk(99);
    // Called before any load, so that the first draw already comes from seed 7 and not from 99.
    sdk.setSeed(7);  // reseeding restarts the sequence
    std::vector<bool> again;
    sdk.network().settings.apply("all fill=0.5");
    for (int i = 0; i < 64; ++i)
        InterstitialAd::load(sdk, "unit", {}, [&](auto ad, auto) { again.push_back(ad != nullptr); });
    // Here the loads were asked before the first pump, unlike in fillSequence. They count from
    // this pump and are still due at 1.
    sdk.pump(0);
    sdk.pump(1);
    EXPECT_EQ(again, a);
}

TEST_F(AdsSdkLoad, OfflineLoadFailsWithANetworkErrorAtTheNextPump) {
    frame();
    sdk.setOnline(false);
    auto result = startLoad(AdFormat::Rewarded);
    EXPECT_EQ(result->calls, 0) << "never from inside the call";
    // Being offline cuts the wait short: one frame is enough, although the default latency is a
    // second.
    frame();
    ASSERT_EQ(result->calls, 1);
    EXPECT_FALSE(result->ad);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, AdErrorCode::NetworkError);
}

TEST_F(AdsSdkLoad, GoingOfflineFailsLoadsUnderWay) {
    sdk.network().settings.apply("all latency=2");
    frame();
    auto rewarded = startLoad(AdFormat::Rewarded);
    auto appOpen = startLoad(AdFormat::AppOpen);
    // Halfway through the latency of 2, so both loads are still pending when the connection goes.
    run(1);
    sdk.setOnline(false);
    frame();
    for (auto& r : {rewarded, appOpen}) {
        ASSERT_EQ(r->calls, 1);
        ASSERT_TRUE(r->error);
        EXPECT_EQ(r->error->code, AdErrorCode::NetworkError);
    }
    sdk.setOnline(true);
    // Runs past the time at which the loads would have completed had they not failed.
    run(3);
    EXPECT_EQ(rewarded->calls, 1) << "a failed load must not complete later as well";
    EXPECT_EQ(sdk.loadsUnderWay(), 0u);
}

TEST_F(AdsSdkLoad, MissingUnitIdIsAnInvalidRequest) {
    frame();
    auto result = startLoad(AdFormat::AppOpen, "");
    frame();
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, AdErrorCode::InvalidRequest);
}

TEST_F(AdsSdkLoad, RecordsRequestsAndOutcomes) {
    sdk.network().settings.apply("rewarded fill=0");
    frame();
    startLoad(AdFormat::Interstitial, "i-1");
    startLoad(AdFormat::Rewarded, "r-1");
    run(1);
    // Both requests are recorded as they are made and the outcomes follow, so index 1 is the
    // second request and index 2 the first outcome.
    ASSERT_EQ(sdk.history().size(), 4u);
    EXPECT_EQ(sdk.count(Kind::Request), 2);
    EXPECT_EQ(sdk.count(Kind::Loaded, AdFormat::Interstitial), 1);
    EXPECT_EQ(sdk.count(Kind::LoadFailed, AdFormat::Rewarded), 1);
    EXPECT_EQ(sdk.history()[1].unitId, "r-1");
    // The loads were asked after the first frame, at kFrame, and took one second.
    EXPECT_NEAR(sdk.history()[2].time, 1.0 + kFrame, 1e-6);
}

TEST(AdsSdkCurrent, LoadWithoutCurrentSdkIsDroppedAndLogged) {
    // The current SDK is static, so it is cleared here rather than trusted to be unset by an
    // earlier test.
    AdsSdk::setCurrent(nullptr);
    bool called = false;
    InterstitialAd::load("unit", {}, [&](auto, auto) { called = true; });
    EXPECT_FALSE(called);
    {
        AdsSdk sdk;
        AdsSdk::setCurrent(&sdk);
        EXPECT_EQ(AdsSdk::current(), &sdk);
    }
    EXPECT_EQ(AdsSdk::current(), nullptr) << "a destroyed SDK must not stay current";
}

TEST(AdsSdkCurrent, AdOutlivingItsSdkIsInertNotDangling) {
    // Declared outside the block so that it outlives the SDK that made it.
    std::shared_ptr<RewardedAd> ad;
    {
        AdsSdk sdk;
        RewardedAd::load(sdk, "unit", {}, [&](auto a, auto) { ad = a; });
        sdk.pump(0);
        sdk.pump(1);
        ASSERT_TRUE(ad);
        EXPECT_TRUE(ad->canShow());
    }
    EXPECT_FALSE(ad->canShow());
    // The reward callback would fail the test if it ran, so this show must do nothing.
    ad->show([](const Reward&) { FAIL(); });
    ad->destroy();
    EXPECT_TRUE(ad->destroyed());
    EXPECT_EQ(ad->reward().amount, 0);
}

}  // namespace
}  // namespace tp::ads::test
