/*
 * Drives FirebaseHandler against a simulated SDK to check which events are handed over, which are
 * written to the events file and what is logged. The handler's first frame starts the SDK's
 * dependency check, so tests set the device and SDK settings first, then call startUp, then log
 * events. Each event passes a memory and network test at the moment it is logged, and it reaches
 * the file only once collection is on and consent is given. The current SDK and the handler's
 * instance are static, so TearDown clears both.
 */
#include "analytics/FirebaseHandler.h"

#include <gtest/gtest.h>

#include "analytics/AnalyticsTypes.h"
#include "analytics/FireBaseCall.h"
#include "analytics/GameEvents.h"
#include "game/Wallet.h"
#include "platform/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/analytics/AnalyticsFixture.h"
#include "support/RuntimeHarness.h"

using namespace tp;
using tp::analytics::AnalyticsSdk;
using tp::analytics::AnalyticsSdkSettings;
using tp::analytics::CheckResult;

namespace {

std::vector<std::string> logTexts() {
    std::vector<std::string> out;
    for (auto& l : Log::lines()) out.push_back(l.text);
    return out;
}

// Both the level and the whole text must match; a line that merely contains the text does not
// count.
bool loggedAt(LogLevel level, const std::string& text) {
    for (auto& l : Log::lines())
        if (l.level == level && l.text == text) return true;
    return false;
}

// A runtime with the simulated SDK set as current, writing to a scratch folder.
class FirebaseHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPlatformTypes();
        registerAnalyticsTypes();
        capture.start();
        rt = std::make_unique<Runtime>(Runtime::Config{});
        sdk = std::make_unique<AnalyticsSdk>(dir.path());
        AnalyticsSdk::setCurrent(sdk.get());
        device(4096, true);
    }
    void TearDown() override {
        // The runtime goes first, so its components are torn down while the SDK is still current;
        // the pointer is then cleared before the SDK it names is freed.
        rt.reset();
        AnalyticsSdk::setCurrent(nullptr);
        sdk.reset();
        // The instance is static and would otherwise carry over into the next test.
        FirebaseHandler::instance.reset();
    }

    void device(int memoryMB, bool online) {
        rt->services().system().overrideMemoryMB(memoryMB);
        rt->services().system().network = online ? NetworkLink::Mobile : NetworkLink::Offline;
    }

    // A handler on its own object, created now and first run on the next frame.
    FirebaseHandler& addHandler(const std::string& name = "Analytics") {
        return rt->world().createObject(name).attach<FirebaseHandler>();
    }

    // Runs the first frame and lets the dependency check's continuation finish.
    void startUp() {
        rt->frame();
        // A failed ASSERT in a helper leaves only the helper, so the calling test still goes on
        // after it.
        ASSERT_TRUE(sdk->waitIdle());
    }

    TempDir dir;
    harness::LogCapture capture;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<AnalyticsSdk> sdk;
};

TEST_F(FirebaseHandlerTest, NetworkTestNeeds1024MegabytesAndAReachableNetwork) {
    struct Case {
        int memoryMB;
        NetworkLink reach;
        bool expected;
    };
    // The first two rows differ only in memory, 1023 against 1024, which fixes the limit as
    // inclusive. The fourth row has enough memory and fails on the network alone.
    const Case cases[] = {
        {1023, NetworkLink::Local, false},
        {1024, NetworkLink::Local, true},
        {1024, NetworkLink::Mobile, true},
        {1024, NetworkLink::Offline, false},
        {512, NetworkLink::Offline, false},
    };
    auto& handler = addHandler();
    for (const Case& c : cases) {
        rt->services().system().overrideMemoryMB(c.memoryMB);
        rt->services().system().network = c.reach;
        EXPECT_EQ(handler.InternetStatus(), c.expected) << c.memoryMB << " MB, network " << int(c.reach);
    }
}

TEST_F(FirebaseHandlerTest, With1023MegabytesNothingIsSentAndTheCheckNeverStarts) {
    // The device is online, so the memory, one megabyte short, is the only thing that holds the
    // events back.
    device(1023, true);
    auto& handler = addHandler();
    startUp();
    handler.Firebaselog("game_start");
    EXPECT_EQ(sdk->dependencyChecksStarted(), 0);
    EXPECT_TRUE(sdk->handed().empty());
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(Log::lines().empty()) << logTexts().front();
    // The test is taken afresh on each call, but the start-up check is not retried.
    device(1024, true);
    // Gives the handler further frames with enough memory, in which a retried check would show up
    // in the count.
    rt->runFrames(3);
    EXPECT_EQ(sdk->dependencyChecksStarted(), 0);
}

TEST_F(FirebaseHandlerTest, With1024MegabytesTheSdkStartsAndEventsAreSent) {
    device(1024, true);
    auto& handler = addHandler();
    startUp();
    EXPECT_EQ(sdk->dependencyChecksStarted(), 1);
    EXPECT_TRUE(sdk->collectionEnabled());
    FirebaseHandler::ConsentGiven();  // a later start: accepted before
    handler.Firebaselog("game_start");
    // Writing may finish after Firebaselog returns, so the written flag is read only once the SDK
    // is idle.
    ASSERT_TRUE(sdk->waitIdle());
    ASSERT_EQ(sdk->handed().size(), 1u);
    EXPECT_EQ(sdk->handed()[0].name, "game_start");
    EXPECT_TRUE(sdk->handed()[0].written);
    EXPECT_TRUE(loggedAt(LogLevel::Info, "Analytics: game_start"));
}

// The splash controller logs the start when it is created, before the
// handler's first run has even started the dependency check.
TEST_F(FirebaseHandlerTest, AnEventSentBeforeTheSdkHasStartedReachesTheEventsFile) {
    auto& handler = addHandler();
    handler.Firebaselog("open_first");
    EXPECT_TRUE(loggedAt(LogLevel::Info, "Analytics: open_first"));
    startUp();
    ASSERT_TRUE(sdk->collectionEnabled());
    ASSERT_TRUE(sdk->waitIdle());
    // Collection is already on here, so consent alone is what keeps the file from existing.
    EXPECT_FALSE(std::filesystem::exists(sdk->eventsPath())) << "written before the player agreed";
    FirebaseHandler::ConsentGiven();
    handler.Firebaselog("mode_btn_1");
    ASSERT_TRUE(sdk->waitIdle());
    // Consent also releases what was logged before it: open_first, sent before the SDK had
    // started, must now be marked written along with mode_btn_1.
    auto handed = sdk->handed();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(handed[0].written);
    EXPECT_TRUE(handed[1].written);
    EXPECT_NE(readWhole(sdk->eventsPath()).find("\"open_first\""), std::string::npos);
}

// The game's own events carry typed values and pass the same network test.
TEST_F(FirebaseHandlerTest, TypedEventsCarryTheirValuesUnderTheSameNetworkTest) {
    auto& handler = addHandler();
    startUp();
    FirebaseHandler::ConsentGiven();
    handler.Firebaselog("level_start", analytics::EventParams().add("level", 4).add("vehicle", 2));
    EXPECT_TRUE(loggedAt(LogLevel::Info, "Analytics: level_start"));
    // The network goes down between the two events, so the first is sent and the second is dropped
    // although the SDK has long started.
    rt->services().system().network = NetworkLink::Offline;
    handler.Firebaselog("level_end", analytics::EventParams().add("level", 4));
    ASSERT_TRUE(sdk->waitIdle());
    auto all = fileEvents(sdk->eventsPath());
    ASSERT_EQ(all.size(), 1u);
    // The comparison ignores the order of the keys but not the types: a level sent as the text "4"
    // would not equal the number 4.
    EXPECT_EQ(all[0]["params"], (nlohmann::json{{"level", 4}, {"vehicle", 2}}));
    EXPECT_FALSE(sdk->wasHanded("level_end"));
}

// Each committed change of the wallet is one coins event, earned as a source
// and spent as a sink.
TEST_F(FirebaseHandlerTest, CoinsEventsFollowTheWallet) {
    addHandler();
    startUp();
    FirebaseHandler::ConsentGiven();
    // Following starts before the first payment, so that the 500 coins are reported too.
    GameEvents::followCoins(*rt);
    auto& wallet = trailpark::Wallet::of(*rt);
    wallet.pay(500, trailpark::CoinFlow::Level);
    auto entry = wallet.begin();
    ASSERT_TRUE(entry.spend(200, trailpark::CoinFlow::VehiclePurchase));
    // The balance goes from 0 to 500 with the payment and to 300 with this commit, giving the
    // deltas 500 and -200 expected below.
    entry.commit();
    ASSERT_TRUE(sdk->waitIdle());
    auto all = fileEvents(sdk->eventsPath());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["params"], (nlohmann::json{{"delta", 500}, {"balance", 500}, {"source", "level"}}));
    EXPECT_EQ(all[1]["params"], (nlohmann::json{{"delta", -200}, {"balance", 300}, {"sink", "vehicle_purchase"}}));
}

TEST_F(FirebaseHandlerTest, OfflineEventsAreDroppedWithoutAnyLogLine) {
    auto& handler = addHandler();
    startUp();
    // Start-up may log lines of its own; clearing them lets the check below demand an empty log.
    Log::clear();
    rt->services().system().network = NetworkLink::Offline;
    handler.Firebaselog("game_start");
    handler.Firebaselog("Classic", 2, "complete");
    EXPECT_TRUE(sdk->handed().empty());
    EXPECT_TRUE(Log::lines().empty()) << logTexts().front();
    // Dropped, not queued: coming back online sends only what is logged afterwards.
    rt->services().system().network = NetworkLink::Local;
    handler.Firebaselog("mode_btn_1");
    // No wait is needed here: an event counts as handed over as soon as the call returns, and only
    // its writing comes later.
    ASSERT_EQ(sdk->handed().size(), 1u);
    EXPECT_EQ(sdk->handed()[0].name, "mode_btn_1");
}

TEST_F(FirebaseHandlerTest, AnSdkExceptionBecomesOneErrorLineAndNeverReachesTheCaller) {
    auto& handler = addHandler();
    startUp();
    Log::clear();
    // Changes one field in a copy of the current settings, so the others stay as they were.
    AnalyticsSdkSettings s = sdk->settings();
    s.logEventThrows = true;
    sdk->setSettings(s);
    EXPECT_NO_THROW(handler.Firebaselog("game_start"));
    EXPECT_NO_THROW(handler.Firebaselog("Classic", 1, "fail"));
    std::string line = std::string("Analytics: Error in Analytics: ") + AnalyticsSdk::kLogEventFailureText;
    // Comparing the whole list shows that each failed call logs its error and no line that claims
    // the event was sent.
    EXPECT_EQ(logTexts(), (std::vector<std::string>{line, line}));
}

TEST_F(FirebaseHandlerTest, ThreeArgumentOverloadSendsModeLevelStatusAndLogsLevelStarted) {
    auto& handler = addHandler();
    startUp();
    Log::clear();
    handler.Firebaselog("M", 3, "S");
    ASSERT_EQ(sdk->handed().size(), 1u);
    EXPECT_EQ(sdk->handed()[0].name, "M_3_S");
    // The event name joins the three parts with underscores, giving "M_3_S", while the log line
    // leaves out the status and has no separator after "level_started".
    EXPECT_EQ(logTexts(), (std::vector<std::string>{"Analytics: level_startedM_3"}));
}

TEST_F(FirebaseHandlerTest, WithoutAnSdkNothingIsReportedAsSent) {
    auto& handler = addHandler();
    startUp();
    Log::clear();
    // The SDK is withdrawn after a normal start, so the handler has to look up the current one on
    // each call and not keep the one it started with.
    AnalyticsSdk::setCurrent(nullptr);
    handler.Firebaselog("game_start");
    EXPECT_FALSE(Log::contains("Analytics: game_start"));
    EXPECT_TRUE(Log::contains("Analytics: Error in Analytics: "));
}

TEST_F(FirebaseHandlerTest, FailedDependencyCheckLogsTheStatusAndLeavesCollectionOff) {
    AnalyticsSdkSettings s;
    s.checkStatus = CheckResult::Missing;
    // Set before startUp, because the check runs with the handler's first frame.
    sdk->setSettings(s);
    auto& handler = addHandler();
    startUp();
    EXPECT_TRUE(loggedAt(LogLevel::Error, "Could not resolve all Firebase dependencies: missing"));
    EXPECT_FALSE(sdk->collectionEnabled());
    // Later events are still handed over; the SDK drops them without collection.
    handler.Firebaselog("game_start");
    ASSERT_EQ(sdk->handed().size(), 1u);
    EXPECT_FALSE(sdk->handed()[0].written);
}

TEST_F(FirebaseHandlerTest, FaultedDependencyCheckIsReportedNotLost) {
    AnalyticsSdkSettings s;
    s.checkThrows = true;
    sdk->setSettings(s);
    addHandler();
    startUp();
    // An exception thrown by the check is logged behind the same prefix as a bad status, with the
    // exception's text in the status's place.
    EXPECT_TRUE(loggedAt(LogLevel::Error, std::string("Could not resolve all Firebase dependencies: ") +
                                              AnalyticsSdk::kCheckFailureText));
    EXPECT_FALSE(sdk->collectionEnabled());
}

TEST_F(FirebaseHandlerTest, SecondHandlerStaysUnregisteredAndHidingItEmptiesTheInstance) {
    auto& first = addHandler("First");
    auto& second = addHandler("Second");
    // The handler registers when it is attached, before any frame has run, and the second leaves
    // the first in place.
    EXPECT_EQ(FirebaseHandler::instance.get(), &first);
    startUp();
    EXPECT_EQ(FirebaseHandler::instance.get(), &first);
    // The second handler was never the instance, yet hiding it empties the instance, and the
    // first, still shown, is not put back.
    second.object().setShown(false);
    EXPECT_FALSE(FirebaseHandler::instance);
    // Senders skip their events from now on.
    auto& panel = rt->world().createObject("Panel");
    // The panel is hidden before the component is attached, so PanelOpen is already set when
    // showing it would log the event.
    panel.setShown(false);
    auto& call = panel.attach<FireBaseCall>();
    call.PanelOpen = "shop_open";
    panel.setShown(true);
    EXPECT_TRUE(sdk->handed().empty());
}

TEST_F(FirebaseHandlerTest, DestroyedHandlerReadsEmpty) {
    auto& handler = addHandler();
    startUp();
    rt->world().destroy(handler.object());
    rt->frame();
    // The static reference outlives the object and has to read as empty once that object is gone.
    EXPECT_FALSE(FirebaseHandler::instance);
}

TEST_F(FirebaseHandlerTest, PanelLogsItsOpenAndCloseEvents) {
    addHandler();
    startUp();
    auto& panel = rt->world().createObject("Shop");
    // Hidden before the component exists, so this logs no close event; the three changes after the
    // names are set give open, close, open.
    panel.setShown(false);
    auto& call = panel.attach<FireBaseCall>();
    call.PanelOpen = "shop_open";
    call.PanelClose = "shop_close";
    panel.setShown(true);
    panel.setShown(false);
    panel.setShown(true);
    std::vector<std::string> names;
    for (auto& e : sdk->handed()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"shop_open", "shop_close", "shop_open"}));
}

}  // namespace
