#include "AdsFixture.h"

namespace adstest {
namespace {

// ---- the tables -------------------------------------------------------------

struct Row {
    const char* tag;
    const char* payout;  // Screen.Method
    float delay;
};

// Both overloads give a row the same text form, so a table and its expected rows compare as string
// vectors and a mismatch prints readably. The freecoin row becomes "freecoin ->
// MainMenuManager.GetFreeCoin after 0.000000".
std::vector<std::string> describe(std::span<const RewardPayout> table) {
    std::vector<std::string> out;
    for (const auto& r : table)
        out.push_back(std::string(r.tag) + " -> " + r.screen + "." + r.method + " after " + std::to_string(r.delay));
    return out;
}

std::vector<std::string> describe(std::initializer_list<Row> rows) {
    std::vector<std::string> out;
    // The payout is already joined with its dot here, unlike the separate screen and method of a
    // RewardPayout. The delay passes through the same float conversion, so 0.2f gives "0.200000"
    // on both sides.
    for (const auto& r : rows) out.push_back(std::string(r.tag) + " -> " + r.payout + " after " + std::to_string(r.delay));
    return out;
}

// The tags are what every paying screen sends; a slip here pays the wrong thing.
TEST(RewardTables, EveryTagReachesItsPayoutInTableOrder) {
    // Comparing whole vectors makes the number and order of rows part of the check: a row added to
    // the table fails here until it is listed too.
    EXPECT_EQ(describe(RewardDispatch::rewarded()),
              describe({{"freecoin", "MainMenuManager.GetFreeCoin", 0},
                        {"vehicle_unlock", "VehicleSelection.UnlockCarAd", 0.2f},
                        {"get1000coin", "VehicleSelection.Get1000Coins", 0},
                        {"DailyDouble", "DailyRewardsInterface.DailyDoubleReward", 0.2f},
                        {"free2000", "Store.Get2000Coin", 0},
                        {"free5000", "Store.Get5000Coin", 0},
                        {"free8000", "Store.Get8000Coin", 0},
                        {"levelreward", "LevelSelection.LevelUnlockAd", 0},
                        {"free12000", "Store.Get12000Coin", 0},
                        {"level1claim", "Manager.Level1Gift", 0},
                        {"level3claim", "Manager.Level3Gift", 0},
                        {"level5claim", "Manager.Level5Gift", 0},
                        {"level7claim", "Manager.Level7Gift", 0},
                        {"level9claim", "Manager.Level9Gift", 0},
                        {"level11claim", "Manager.Level11Gift", 0},
                        {"level13claim", "Manager.Level13Gift", 0},
                        {"level15claim", "Manager.Level15Gift", 0},
                        {"tryvehicle", "Manager.TryNewVehicle", 0.5f},
                        {"doublelevelrewards", "Manager.DoubleRewardGift", 0},
                        {"doublelevelreward", "Manager.DoubleReward", 0}}));
    EXPECT_EQ(describe(RewardDispatch::rewardedInterstitial()),
              describe({{"revive", "Timer.RevivePlayer", 0},
                        {"respawn", "Manager.RespawnCall", 0},
                        {"skiplevel", "Manager.SkipLevel", 0}}));
}

TEST(RewardTables, TagsCompareExactly) {
    EXPECT_FALSE(RewardDispatch::find(RewardDispatch::rewarded(), "FreeCoin"));
    // The trailing space alone makes the tag unknown, so the lookup neither trims nor accepts a
    // prefix.
    EXPECT_FALSE(RewardDispatch::find(RewardDispatch::rewarded(), "freecoin "));
    EXPECT_FALSE(RewardDispatch::find(RewardDispatch::rewarded(), "revive")) << "each trigger has its own table";
    // This tag and "doublelevelreward" differ only in the final s but pay through different
    // methods, so a loose comparison could pick the wrong one.
    EXPECT_STREQ(RewardDispatch::find(RewardDispatch::rewarded(), "doublelevelrewards")->method, "DoubleRewardGift");
}

// A renamed payout method or singleton would only log a warning at payout time
// and the player would watch the ad for nothing.
TEST(RewardTables, EveryPayoutReachesAScreenSingletonAndAMethodWithoutArgument) {
    app::registerAllTypes();
    auto& registry = TypeRegistry::instance();
    for (auto table : {RewardDispatch::rewarded(), RewardDispatch::rewardedInterstitial()})
        for (const RewardPayout& row : table) {
            SCOPED_TRACE(row.tag);
            const TypeInfo* screen = registry.find(row.screen);
            // The assertion ends the test on a miss because screen is dereferenced right after it.
            ASSERT_TRUE(screen && screen->isComponent) << row.screen;
            const FieldInfo* single = screen->field("Instance");
            // Either spelling of the static field is accepted, with the capitalised one tried
            // first.
            if (!single) single = screen->field("instance");
            ASSERT_TRUE(single) << row.screen << " has no singleton";
            EXPECT_EQ(single->type->kind, FieldKind::ComponentRef);
            EXPECT_FALSE(single->authored);
            const MethodInfo* method = screen->method(row.method);
            ASSERT_TRUE(method) << row.screen << "." << row.method;
            EXPECT_EQ(method->arg, ArgKind::None);
            // A row may leave via empty; when it is set, it must name a method of ShowRewardedAd,
            // whichever table the row is in.
            if (row.via) {
                EXPECT_TRUE(registry.find("ShowRewardedAd")->method(row.via)) << row.via;
            }
        }
}

// ---- dispatch through the triggers -----------------------------------------

class DispatchTest : public AdsTest {
protected:
    AdsManager& startWithTriggers() { return start(kTriggers); }
    ShowRewardedAd& trigger() { return *ShowRewardedAd::instance.get(); }
};

TEST_F(DispatchTest, TheTagIsReadWhenTheRewardArrives) {
    startWithTriggers();
    trigger().ShowAd("freecoin");
    run(0.5);
    // The second call replaces the stored tag although the ad under way was asked for with
    // "freecoin". The payout is chosen from the tag held when the reward arrives, so Get5000Coin
    // is paid once and GetFreeCoin not at all.
    trigger().ShowAd("free5000");  // a second press: the first ad still plays
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 5));
    run(5.1);
    EXPECT_EQ(paid, std::vector<std::string>{"Store.Get5000Coin"});
}

TEST_F(DispatchTest, DelayedPayoutsWaitTheirGameTime) {
    startWithTriggers();
    for (Row r : {Row{"vehicle_unlock", "VehicleSelection.UnlockCarAd", 0.2f},
                  Row{"DailyDouble", "DailyRewardsInterface.DailyDoubleReward", 0.2f},
                  Row{"tryvehicle", "Manager.TryNewVehicle", 0.5f}}) {
        SCOPED_TRACE(r.tag);
        paid.clear();
        // Setting the tag and calling the reward handler directly leaves the ad out, so the time
        // run below measures the payout delay alone.
        trigger().RewardType = r.tag;
        trigger().Get_RewardedAd_User_ReWard();
        // The two runs bracket the delay by 0.04 s on each side. For 0.2 s nothing may be paid at
        // 0.16 s and the payout must be there at 0.24 s; for "tryvehicle" the two points are 0.46
        // s and 0.54 s.
        run(r.delay - 0.04);
        EXPECT_TRUE(paid.empty());
        run(0.08);
        EXPECT_EQ(paid, std::vector<std::string>{r.payout});
    }
    // Scaled time: a paused game holds the payout back.
    paid.clear();
    rt->setTimeScale(0);
    trigger().RewardType = "vehicle_unlock";
    trigger().Get_RewardedAd_User_ReWard();
    run(2);
    EXPECT_TRUE(paid.empty());
    rt->setTimeScale(1);
    // The two seconds run at scale 0 used up none of the 0.2 s delay, so it has to elapse now, and
    // 0.25 s covers it.
    run(0.25);
    EXPECT_EQ(paid.size(), 1u);
}

TEST_F(DispatchTest, ImmediateTagsPayAtOnceAndUnknownOnesNotAtAll) {
    startWithTriggers();
    trigger().RewardType = "doublelevelreward";
    trigger().Get_RewardedAd_User_ReWard();
    trigger().RewardType = "no-such-tag";
    trigger().Get_RewardedAd_User_ReWard();
    ShowInterstitialRewardedAd::instance->RewardType = "skiplevel";
    ShowInterstitialRewardedAd::instance->Get_ReWardInterstitial_User_ReWard();
    // No time is run before this check, so both known tags paid inside their handler calls. The
    // unknown tag between them left no entry and did not disturb the next payout.
    EXPECT_EQ(paid, (std::vector<std::string>{"Manager.DoubleReward", "Manager.SkipLevel"}));
}

TEST_F(DispatchTest, ATriggerHiddenWhileItsAdShowsLosesThePayout) {
    startWithTriggers();
    trigger().ShowAd("freecoin");
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 5));
    // Hiding the object empties the static instance while the ad keeps playing. When the reward
    // arrives there is no trigger left to read the tag from, so the ad ends without a payout.
    rt->findPath("Triggers")->setShown(false);
    EXPECT_FALSE(ShowRewardedAd::instance);
    run(5.1);
    EXPECT_FALSE(onScreen());
    EXPECT_TRUE(paid.empty());
}

TEST_F(DispatchTest, TheLastTriggerShownIsRegisteredAndHidingAnyClearsIt) {
    start(R"({ "name": "A", "components": [ { "type": "ShowRewardedAd" } ] },
             { "name": "B", "components": [ { "type": "ShowRewardedAd" } ] })");
    Object* a = rt->findPath("A");
    Object* b = rt->findPath("B");
    EXPECT_EQ(ShowRewardedAd::instance.get(), b->findComponent<ShowRewardedAd>());
    // B is the registered trigger, yet hiding A empties the instance, and B is not put back
    // although it is still shown. Registration happens on showing, which is why A takes the place
    // when it returns.
    a->setShown(false);
    EXPECT_FALSE(ShowRewardedAd::instance);
    a->setShown(true);
    EXPECT_EQ(ShowRewardedAd::instance.get(), a->findComponent<ShowRewardedAd>());
}

TEST_F(DispatchTest, WithNoManagerTheTagIsKeptAndNothingIsAsked) {
    // Loading the scene text directly, without start(), leaves AdsManager::Instance empty.
    loadText(std::string(R"({ "objects": [ )") + kTriggers + "] }");
    frame();
    ASSERT_FALSE(AdsManager::Instance);
    trigger().ShowAd("freecoin");
    EXPECT_EQ(trigger().RewardType, "freecoin");
    run(1);
    EXPECT_EQ(sdk().count(Kind::Request), 0);
    EXPECT_TRUE(paid.empty());
}

TEST_F(DispatchTest, NoTriggerWhenTheRewardArrivesPaysNothing) {
    AdsManager& m = start();
    // The ad is asked for through the manager with no trigger in the scene, so no tag exists when
    // it finishes. The manager must still clear IsDisPlayRewarded even though nothing was paid.
    m.ShowAdmobRewardedAd();
    ASSERT_TRUE(runUntil([&] { return onScreen() == AdFormat::Rewarded; }, 5));
    run(5.1);
    EXPECT_TRUE(paid.empty());
    EXPECT_FALSE(m.IsDisPlayRewarded);
}

// ---- finding the paying screen ----------------------------------------------

// Stand-ins for paying screens, under names no real screen has.
class PlainScreen : public Component {
public:
    int payouts = 0;
    void Pay() { ++payouts; }
    static void describe(TypeBuilder<PlainScreen>& t) { t.method("Pay", &PlainScreen::Pay); }
};

// The class never assigns Instance itself, so a test decides which object, if any, is the
// singleton. Describing it as static state under that name is what lets the payout lookup find it.
class SingletonScreen : public Component {
public:
    int payouts = 0;
    static Ref<SingletonScreen> Instance;
    void Pay() { ++payouts; }
    static void describe(TypeBuilder<SingletonScreen>& t) {
        t.staticState("Instance", &SingletonScreen::Instance).method("Pay", &SingletonScreen::Pay);
    }
};
Ref<SingletonScreen> SingletonScreen::Instance;

class PayTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        TypeRegistry::instance().add<PlainScreen>("AdsTestPlainScreen");
        TypeRegistry::instance().add<SingletonScreen>("AdsTestSingletonScreen");
        RewardDispatch::setPayer({});  // the real lookup
    }
    template <class T>
    T& spawn(const char* name) {
        return rt->createObject(name).attach<T>();
    }
    // Only tag, screen and method are given; the remaining fields of the row keep their defaults.
    static bool pay(Runtime& rt, const char* screen, const char* method = "Pay") {
        return RewardDispatch::pay(rt, RewardPayout{"tag", screen, method});
    }
};

TEST_F(PayTest, TheFirstLiveScreenPaysEvenWhenHidden) {
    EXPECT_FALSE(pay(*rt, "AdsTestPlainScreen")) << "no such screen in the scene";
    EXPECT_FALSE(pay(*rt, "NoSuchScreenType"));
    auto& first = spawn<PlainScreen>("First");
    auto& second = spawn<PlainScreen>("Second");
    // Hiding the first screen must not pass the payout on to the visible second one.
    first.object().setShown(false);
    EXPECT_TRUE(pay(*rt, "AdsTestPlainScreen"));
    EXPECT_EQ(first.payouts, 1);
    EXPECT_EQ(second.payouts, 0);
}

TEST_F(PayTest, AScreenWithAStaticInstancePaysThroughItOnly) {
    auto& a = spawn<SingletonScreen>("A");
    auto& b = spawn<SingletonScreen>("B");
    // The static field outlives a single test, so it is emptied before the case that needs live
    // screens without a singleton.
    SingletonScreen::Instance.reset();
    EXPECT_FALSE(pay(*rt, "AdsTestSingletonScreen")) << "live screens but no singleton: nothing is paid";
    SingletonScreen::Instance = b.ref<SingletonScreen>();
    EXPECT_TRUE(pay(*rt, "AdsTestSingletonScreen"));
    EXPECT_EQ(a.payouts, 0);
    EXPECT_EQ(b.payouts, 1);
    // Screen A is still alive after this, but it is no fallback: once B is gone the instance reads
    // empty and the payout is refused.
    rt->destroy(b.object());
    frame();
    EXPECT_FALSE(pay(*rt, "AdsTestSingletonScreen")) << "the singleton is tested when the payout runs";
}

TEST_F(PayTest, AMissingPayoutMethodIsReportedAndPaysNothing) {
    spawn<PlainScreen>("Screen");
    // The screen itself is found here, so the false result and the warning come from the method
    // name alone.
    EXPECT_FALSE(pay(*rt, "AdsTestPlainScreen", "Collect"));
    EXPECT_TRUE(Log::contains("AdsTestPlainScreen has no method Collect"));
}

}  // namespace
}  // namespace adstest
