/*
 * Checks the MobileAds entry points: start-up status, main-thread queue, ad inspector and the
 * calls made with no SDK. Results go into local vectors, counters or the fixture's trace and are
 * compared after frame() has pumped the queue. Checks placed before that pump prove that nothing
 * was called straight away. The final test is a plain TEST because the fixture would make an SDK
 * current.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "platform/Log.h"
#include "platform/ads/MobileAds.h"

namespace tp::ads::test {
namespace {

class MobileAdsTest : public AdsFixture {};

TEST_F(MobileAdsTest, InitializeReportsEveryAdapterAtTheNextPump) {
    std::vector<std::pair<std::string, AdapterState>> seen;
    MobileAds::Initialize([&](const InitializationStatus& status) {
        for (const auto& [name, st] : status.getAdapterStatusMap()) seen.emplace_back(name, st.InitializationState);
    });
    EXPECT_TRUE(seen.empty());
    frame();
    // One adapter is expected to be NotReady even online, so a caller can't take the callback
    // itself as a sign that all are ready.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, AdapterState>>{
                        {"SimulatedBidding", AdapterState::Ready},
                        {"SimulatedMediation", AdapterState::NotReady},
                        {"SimulatedNetwork", AdapterState::Ready},
                    }));
}

TEST_F(MobileAdsTest, InitializeOfflineLeavesEveryAdapterNotReady) {
    sdk.setOnline(false);
    int ready = 0, total = 0;
    MobileAds::Initialize([&](const InitializationStatus& status) {
        for (const auto& [name, st] : status.getAdapterStatusMap()) {
            ++total;
            // The comparison adds 0 or 1, and total shows that the loop did visit the adapters.
            ready += st.InitializationState == AdapterState::Ready;
        }
    });
    frame();
    EXPECT_EQ(total, 3);
    EXPECT_EQ(ready, 0);
}

TEST_F(MobileAdsTest, RunOnMainThreadRunsAtTheNextPumpInOrder) {
    MobileAds::RunOnMainThread([this] {
        trace.push_back("a");
        MobileAds::RunOnMainThread([this] { trace.push_back("queued from a"); });
    });
    // Queued before the nested call exists, so b runs in the first pump right after a, and the
    // nested entry needs a second one.
    MobileAds::RunOnMainThread([this] { trace.push_back("b"); });
    EXPECT_TRUE(trace.empty());
    frame();
    EXPECT_EQ(trace, (Trace{"a", "b"}));
    frame();
    EXPECT_EQ(trace, (Trace{"a", "b", "queued from a"}));
}

TEST_F(MobileAdsTest, AdInspectorOpensOnlineAndReportsAnErrorOffline) {
    std::vector<std::optional<AdError>> results;
    MobileAds::OpenAdInspector([&](std::optional<AdError> e) { results.push_back(e); });
    sdk.setOnline(false);
    MobileAds::OpenAdInspector([&](std::optional<AdError> e) { results.push_back(e); });
    frame();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0]);
    ASSERT_TRUE(results[1]);
    EXPECT_EQ(results[1]->code, AdErrorCode::NetworkError);
    // The failed attempt is recorded as well as the one that opened.
    EXPECT_EQ(sdk.count(AdsSdk::Record::Kind::Inspector), 2);
}

TEST(MobileAdsNoSdk, CallsWithoutASdkAreLoggedAndIgnored) {
    AdsSdk::setCurrent(nullptr);
    // Emptied first so that the message looked for at the end can only come from the calls below.
    Log::clear();
    bool called = false;
    MobileAds::Initialize([&](const InitializationStatus&) { called = true; });
    MobileAds::RunOnMainThread([&] { called = true; });
    // Has no callback to observe; with no SDK it just has to return.
    MobileAds::SetRaiseAdEventsOnMainThread(true);
    EXPECT_FALSE(called);
    EXPECT_TRUE(Log::contains("MobileAds::Initialize with no ads SDK running"));
}

}  // namespace
}  // namespace tp::ads::test
