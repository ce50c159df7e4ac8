/*
 * Exercises the static AdsService calls against the SDK that the fixture makes current. Callbacks
 * are queued when a call is made and run from the next pump, so the fixture tests first expect
 * nothing to have happened, or count results, and then call frame(). The last test uses plain
 * TEST, because the fixture's constructor would make an SDK current.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "platform/Log.h"
#include "sdk/ads/AdsService.h"

namespace tp::ads::test {
namespace {

class MobileAdsTest : public AdsFixture {};

TEST_F(MobileAdsTest, InitializeReportsEveryAdapterAtTheNextPump) {
    std::vector<std::pair<std::string, NetworkState>> seen;
    AdsService::initialize([&](const StartStatus& status) {
        for (const auto& [name, st] : status.adapters()) seen.emplace_back(name, st.state);
    });
    EXPECT_TRUE(seen.empty());
    frame();
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, NetworkState>>{
                        {"SimulatedBidding", NetworkState::Ready},
                        {"SimulatedMediation", NetworkState::NotReady},
                        {"SimulatedNetwork", NetworkState::Ready},
                    }));
}

TEST_F(MobileAdsTest, InitializeOfflineLeavesEveryAdapterNotReady) {
    sdk.setOnline(false);
    int ready = 0, total = 0;
    AdsService::initialize([&](const StartStatus& status) {
        for (const auto& [name, st] : status.adapters()) {
            ++total;
            // The comparison adds 1 or 0, so ready counts the adapters that came up.
            ready += st.state == NetworkState::Ready;
        }
    });
    frame();
    EXPECT_EQ(total, 3);
    EXPECT_EQ(ready, 0);
}

TEST_F(MobileAdsTest, RunOnMainThreadRunsAtTheNextPumpInOrder) {
    AdsService::runOnMainThread([this] {
        trace.push_back("a");
        // Queued while the pump is already running callbacks, so it waits for the following one:
        // the first frame gives a, b and the second adds this entry.
        AdsService::runOnMainThread([this] { trace.push_back("queued from a"); });
    });
    AdsService::runOnMainThread([this] { trace.push_back("b"); });
    EXPECT_TRUE(trace.empty());
    frame();
    EXPECT_EQ(trace, (Trace{"a", "b"}));
    frame();
    EXPECT_EQ(trace, (Trace{"a", "b", "queued from a"}));
}

TEST_F(MobileAdsTest, AdInspectorOpensOnlineAndReportsAnErrorOffline) {
    std::vector<std::optional<AdError>> results;
    AdsService::openInspector([&](std::optional<AdError> e) { results.push_back(e); });
    // Goes offline between the two requests, before either is delivered. The first still succeeds,
    // so the connection is judged at the call and not at the pump.
    sdk.setOnline(false);
    AdsService::openInspector([&](std::optional<AdError> e) { results.push_back(e); });
    frame();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0]);
    ASSERT_TRUE(results[1]);
    EXPECT_EQ(results[1]->code, AdErrorCode::NetworkError);
    EXPECT_EQ(sdk.count(AdsSdk::Record::Kind::Inspector), 2);
}

TEST(MobileAdsNoSdk, CallsWithoutASdkAreLoggedAndIgnored) {
    AdsSdk::setCurrent(nullptr);
    Log::clear();
    bool called = false;
    AdsService::initialize([&](const StartStatus&) { called = true; });
    AdsService::runOnMainThread([&] { called = true; });
    // Nothing is expected of this call beyond returning normally with no SDK current.
    AdsService::deliverOnMainThread(true);
    EXPECT_FALSE(called);
    EXPECT_TRUE(Log::contains("AdsService::Initialize with no ads SDK running"));
}

}  // namespace
}  // namespace tp::ads::test
