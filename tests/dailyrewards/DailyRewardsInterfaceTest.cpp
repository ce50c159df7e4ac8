/*
 * Plays through the daily reward window from its prefab: buttons are clicked by object path, and
 * the outcome is read from tile states, shown objects, texts and saved prefs. Two clocks are at
 * work. Frames move the runtime clock, and the countdown runs on with them; the local date-time
 * stands still until a test sets it and sends a pause and resume. The window and its calendar are
 * reached through a singleton, so a test that opens a second window must clear the singletons
 * first.
 */
#include "dailyrewards/DailyRewardsInterface.h"

#include "app/Game.h"
#include "dailyrewards/DailyRewardsFixture.h"
#include "platform/Animator.h"
#include "platform/Services.h"
#include "platform/World.h"

using namespace tp;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// The smallest scene that holds the window, with no field overridden.
constexpr const char* kWindow = R"({ "objects": [ { "prefab": "dailyrewards/DailyRewardsWindow" } ] })";

class DailyRewardsInterfaceTest : public DailyRewardsFixture {
protected:
    void SetUp() override {
        // The whole game's types: the window reaches the ads trigger and the
        // main menu of the folders built on top of it.
        app::registerAllTypes();
        // Builds the runtime, so the types are registered before any scene text that names them is
        // read.
        DailyRewardsFixture::SetUp();
    }

    // Loads the window prefab (with optional overrides) and runs its first frame.
    void openWindow(const std::string& sceneJson = kWindow) {
        ASSERT_EQ(loadText(sceneJson), std::nullopt);
        rt->frame();
        ASSERT_NE(window(), nullptr);
    }

    // Hides the base fixture's static at(), which turns a time offset into a DateTime; a test that
    // wants that one has to write DailyRewardsFixture::at.
    Object* at(const std::string& path) const { return rt->world().findPath("DailyRewardsWindow/" + path); }
    bool shown(const std::string& path) const {
        Object* o = at(path);
        // A missing object is a failure of its own. Otherwise a misspelt path would give false and
        // quietly satisfy an EXPECT_FALSE.
        EXPECT_NE(o, nullptr) << path;
        return o && o->shownInTree();
    }
    std::string text(const std::string& path) const {
        auto* t = at(path) ? at(path)->findComponent<Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    std::string status() const { return text("Canvas/Window/Status"); }
    void click(const std::string& path) {
        auto* b = at(path) ? at(path)->findComponent<Button>() : nullptr;
        ASSERT_NE(b, nullptr) << path;
        // click() gives false for a button that is not shown, so a test cannot press something the
        // player could not reach.
        ASSERT_TRUE(b->click()) << path << " is not shown";
    }
    // Days count from 1, as in the prefab's object names. The tile must exist, so the window has
    // to be open first.
    DailyRewardUI& tile(int day) const { return *at("Canvas/Window/Day" + std::to_string(day))->findComponent<DailyRewardUI>(); }
    DailyRewardsInterface* window() const { return DailyRewardsInterface::instance.get(); }
    DailyRewards& calendar() const { return *window()->dailyRewards.get(); }

    void runSeconds(double s) {
        // Whole frames are run until the time is reached. The small margin absorbs rounding in the
        // summed frame times: a clock at 1.0999999999 counts as 1.1 and does not cost another
        // frame.
        double until = rt->services().clock().now() + s;
        while (rt->services().clock().now() < until - 1e-9) rt->frame();
    }
    // Sets the local clock and tells the app it is back in front.
    void comeBackAt(DateTime t) {
        // The new time is set before the pause and resume, so whatever reads the clock on the way
        // back already sees it.
        dateTime->set(time_point_cast<system_clock::duration>(t.instant()));
        rt->notifyAppPause(true);
        rt->notifyAppPause(false);
    }

    // A component of the registered type of that name, on a new object.
    Component& addByName(const std::string& object, const std::string& type) {
        auto made = TypeRegistry::instance().find(type)->create();
        // Taken before the pointer is moved into the object; the move hands over ownership but
        // leaves the component where it is, so the reference stays good.
        Component& c = *made;
        rt->world().createObject(object).attachComponent(std::move(made));
        return c;
    }
    // Reads a field through the type registry, so the test needs no header for the component's
    // class. Gives nullopt when the type has no field of that name.
    static std::optional<Value> stateOf(Component& c, const std::string& field) {
        const TypeInfo* t = c.typeInfo();
        const FieldInfo* f = t->field(field);
        if (!f) return std::nullopt;
        return f->type->get(f->address(t->self(c)));
    }
};

TEST_F(DailyRewardsInterfaceTest, FirstStartShowsDayOneClaimable) {
    openWindow();
    EXPECT_TRUE(shown("Canvas"));
    EXPECT_TRUE(shown("Canvas/Window/Claim"));
    EXPECT_FALSE(shown("Canvas/Window/Close"));
    EXPECT_TRUE(shown("Canvas/Window/Double"));
    EXPECT_FALSE(shown("Canvas/RewardPanel"));
    EXPECT_FALSE(shown("Canvas/DebugPanel"));
    // With nothing saved in the prefs, the first day is due at once and no waiting time is shown.
    EXPECT_EQ(status(), "You can claim your reward!");
    EXPECT_TRUE(window()->readyToClaim);

    ASSERT_EQ(window()->dailyRewardsUI.size(), 7u);
    EXPECT_EQ(tile(1).state, DailyRewardState::UNCLAIMED_AVAILABLE);
    for (int d = 2; d <= 7; ++d) EXPECT_EQ(tile(d).state, DailyRewardState::UNCLAIMED_UNAVAILABLE) << d;
    EXPECT_EQ(text("Canvas/Window/Day1/Label"), "Day 1");
    EXPECT_EQ(text("Canvas/Window/Day1/Amount"), "1000 Coins");
    EXPECT_EQ(text("Canvas/Window/Day3/Amount"), "Jeep");
    EXPECT_EQ(text("Canvas/Window/Day7/Label"), "Day 7");
    EXPECT_EQ(tile(3).imageReward->sprite, "day3");
    EXPECT_EQ(tile(1).imageReward->color, tile(1).colorClaim);
    EXPECT_TRUE(tile(1).findComponent<Animator>()->enabled());
    EXPECT_FALSE(tile(2).findComponent<Animator>()->enabled());
}

TEST_F(DailyRewardsInterfaceTest, ClaimShowsTheRewardPanelThenClosesTheWindow) {
    openWindow();
    click("Canvas/Window/Claim");
    EXPECT_EQ(prefInt("LastReward"), 1);
    EXPECT_TRUE(shown("Canvas/RewardPanel"));
    EXPECT_FALSE(shown("Canvas/Window/Claim"));
    EXPECT_TRUE(shown("Canvas/Window/Close"));
    EXPECT_FALSE(shown("Canvas/Window/Double"));
    EXPECT_EQ(tile(1).state, DailyRewardState::CLAIMED);
    EXPECT_TRUE(shown("Canvas/Window/Day1/Claimed"));
    EXPECT_FALSE(tile(1).findComponent<Animator>()->enabled());
    EXPECT_EQ(tile(1).imageReward->color, tile(1).colorUnclaimed);  // the claim tint goes
    // The status text is renewed by a frame, and that frame also takes a little off the 24 hours.
    // The fraction is cut, not rounded, hence 23:59:59.
    rt->frame();
    EXPECT_EQ(status(), "Come back in 23:59:59 for your next reward");

    // The panel must last through the first wait and be gone after the second, closing about 1.1
    // to 1.3 seconds after the claim and taking the window with it.
    runSeconds(1.1);
    EXPECT_TRUE(shown("Canvas/RewardPanel"));
    runSeconds(0.2);
    EXPECT_FALSE(shown("Canvas/RewardPanel"));
    EXPECT_FALSE(shown("Canvas"));
}

TEST_F(DailyRewardsInterfaceTest, CountdownRunsDownAndTheNextDayComesWhileTheWindowIsOpen) {
    openWindow();
    click("Canvas/Window/Claim");
    // All later times are set from the moment of the claim, so the frames run in between do not
    // shift the expected countdown.
    const DateTime claimed = calendar().lastRewardTime;
    // Long enough for the reward panel to close the window by itself.
    runSeconds(1.5);
    at("Canvas")->setShown(true);  // opened again by the menu

    comeBackAt(claimed + TimeSpan(23h));
    // Called directly and not through a frame, which would use up part of the hour and show
    // 00:59:59.
    window()->CheckTimeDifference();
    EXPECT_EQ(status(), "Come back in 01:00:00 for your next reward");
    EXPECT_FALSE(shown("Canvas/Window/Claim"));

    // Half a second remains, which shows as 00:00:00 but is not yet claimable. The one-second run
    // below crosses the 24 hours through frames alone, with the local clock standing still.
    comeBackAt(claimed + (TimeSpan(24h) - TimeSpan::fromSeconds(0.5)));
    rt->frame();
    EXPECT_EQ(status(), "Come back in 00:00:00 for your next reward");
    runSeconds(1);
    EXPECT_EQ(status(), "You can claim your reward!");
    EXPECT_TRUE(shown("Canvas/Window/Claim"));
    EXPECT_TRUE(shown("Canvas/Window/Double"));
    EXPECT_EQ(tile(1).state, DailyRewardState::CLAIMED);
    EXPECT_EQ(tile(2).state, DailyRewardState::UNCLAIMED_AVAILABLE);
    EXPECT_TRUE(shown("Canvas"));
}

TEST_F(DailyRewardsInterfaceTest, DoubleButtonWithoutATriggerDoesNothing) {
    openWindow();
    click("Canvas/Window/Double");
    rt->frame();
    // No claim time saved means that nothing was paid; day 1 is still on offer and no doubling is
    // left pending for the next claim.
    EXPECT_FALSE(rt->services().prefs().hasKey("LastRewardTime"));
    EXPECT_EQ(calendar().availableReward, 1);
    EXPECT_FALSE(window()->isdouble);
}

TEST_F(DailyRewardsInterfaceTest, DoubleButtonAsksTheTriggerForTheDailyDoubleAd) {
    openWindow();
    // Added after the window's first frame, so the button has to reach a trigger that was not
    // there when the window opened.
    Component& trigger = addByName("Ads", "ShowRewardedAd");
    click("Canvas/Window/Double");
    auto tag = stateOf(trigger, "RewardType");
    ASSERT_TRUE(tag) << "the rewarded trigger shows no RewardType";
    EXPECT_EQ(*tag, Value(std::string("DailyDouble")));
    EXPECT_FALSE(rt->services().prefs().hasKey("LastRewardTime"));  // pays only when the ad does
}

TEST_F(DailyRewardsInterfaceTest, DoubledClaimRaisesTheClaimEventWithIsdoubleSet) {
    openWindow();
    std::vector<std::pair<int, bool>> seen;
    // The flag is noted while the event is being raised, because that is when a listener must see
    // it; by the time the call returns it is cleared.
    calendar().onClaimPrize.addCall(this, [&](int day) { seen.push_back({day, window()->isdouble}); });
    window()->DailyDoubleReward();
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_FALSE(window()->isdouble);  // paid, so cleared for the next claim
    EXPECT_FALSE(shown("Canvas/Window/Double"));
    EXPECT_TRUE(shown("Canvas/RewardPanel"));
    EXPECT_EQ(prefInt("LastReward"), 1);

    // The editor-wired variant closes the window instead.
    calendar().debugTime = TimeSpan(24h);
    window()->UpdateUI();
    window()->DoubleReward();
    EXPECT_EQ(seen.back(), (std::pair<int, bool>{2, true}));
    EXPECT_FALSE(shown("Canvas"));
    EXPECT_EQ(prefInt("LastReward"), 2);

    // A normal claim afterwards is not doubled.
    calendar().debugTime = TimeSpan(48h);
    window()->UpdateUI();
    // DoubleReward() hid the canvas, and a button that is not shown cannot be clicked.
    at("Canvas")->setShown(true);
    click("Canvas/Window/Claim");
    EXPECT_EQ(seen.back(), (std::pair<int, bool>{3, false}));
}

TEST_F(DailyRewardsInterfaceTest, DebugPanelMovesTheCalendarClockAndResets) {
    // The empty path addresses the prefab's root object, where the component with the debug switch
    // sits.
    openWindow(R"({ "objects": [ { "prefab": "dailyrewards/DailyRewardsWindow", "set": [
        { "path": "", "component": "DailyRewardsInterface", "field": "isDebug", "value": true } ] } ] })");
    EXPECT_TRUE(shown("Canvas/DebugPanel"));
    click("Canvas/Window/Claim");
    click("Canvas/DebugPanel/AdvanceHour");
    rt->frame();
    // One hour on from the claim leaves just under 23 hours. Comparing 17 characters stops after
    // the tens of minutes, so the seconds spent on frames do not matter.
    EXPECT_EQ(status().substr(0, 17), "Come back in 22:5");

    // With the hour before it, the calendar is now 25 hours past the claim, over the 24 needed for
    // day 2.
    click("Canvas/DebugPanel/AdvanceDay");
    EXPECT_TRUE(shown("Canvas/Window/Claim"));
    EXPECT_EQ(tile(1).state, DailyRewardState::CLAIMED);
    EXPECT_EQ(tile(2).state, DailyRewardState::UNCLAIMED_AVAILABLE);
    click("Canvas/Window/Claim");
    // The offset is saved in whole hours: 1 + 24 = 25.
    EXPECT_EQ(prefInt("DebugTime"), 25);

    click("Canvas/DebugPanel/Reset");
    for (const char* key : {"LastReward", "LastRewardTime", "DebugTime"}) EXPECT_FALSE(rt->services().prefs().hasKey(key)) << key;
    EXPECT_EQ(calendar().debugTime, TimeSpan());
    rt->frame();
    EXPECT_EQ(status(), "You can claim your reward!");
    EXPECT_EQ(tile(1).state, DailyRewardState::UNCLAIMED_AVAILABLE);
}

TEST_F(DailyRewardsInterfaceTest, WindowOpensWithNothingClaimableOnlyWhenKeptOpen) {
    rt->services().prefs().setInt("LastReward", 2);
    // Day 2 was claimed an hour before the still clock's start time, which leaves 24 - 1 = 23
    // hours. The text is written with a zero offset from UTC.
    rt->services().prefs().setString("LastRewardTime", formatRoundTrip(DailyRewardsFixture::at(-1h), 0min));
    openWindow();
    EXPECT_TRUE(shown("Canvas"));
    EXPECT_EQ(status(), "Come back in 23:00:00 for your next reward");
    EXPECT_TRUE(shown("Canvas/Window/Close"));
    EXPECT_EQ(tile(2).state, DailyRewardState::CLAIMED);

    // The first window is still in the world; without this, window() could go on answering with it
    // and not with the second one.
    clearSingletons();
    openWindow(R"({ "objects": [ { "prefab": "dailyrewards/DailyRewardsWindow", "set": [
        { "path": "", "component": "DailyRewards", "field": "keepOpen", "value": false } ] } ] })");
    EXPECT_FALSE(shown("Canvas"));
}

TEST_F(DailyRewardsInterfaceTest, MenuTimelineStopsWhileADayIsClaimableAndSpeedsUpOnClose) {
    // Loaded without openWindow(), which would run a frame: the timeline and the menu have to be
    // in place before the window's first frame.
    ASSERT_EQ(loadText(kWindow), std::nullopt);
    auto& timeline = rt->world().createObject("MenuTimeline").attach<CutscenePlayer>();
    // Long enough that the timeline cannot run out during the test, so a stop can only come from
    // the window.
    timeline.duration = 1000;
    timeline.Play();
    Component& menu = addByName("Menu", "MainMenuManager");
    const FieldInfo* field = menu.typeInfo()->field("maintimeline");
    // The cast below works on a raw address, so the field's registered type has to be checked
    // first; with another type the write would corrupt the component.
    ASSERT_TRUE(field && field->type == fieldTypeOf<Ref<CutscenePlayer>>())
        << "the main menu's maintimeline is not a cutscene player reference";
    *static_cast<Ref<CutscenePlayer>*>(field->address(menu.typeInfo()->self(menu))) = timeline.ref<CutscenePlayer>();
    rt->frame();

    EXPECT_FALSE(timeline.playing);
    click("Canvas/Window/Claim");
    EXPECT_TRUE(timeline.playing);
    // Claiming only sets the timeline going again at normal speed; the faster 1.8 comes with the
    // Close button.
    EXPECT_FLOAT_EQ(timeline.speed, 1.f);
    click("Canvas/Window/Close");
    EXPECT_FALSE(shown("Canvas"));
    EXPECT_TRUE(timeline.playing);
    EXPECT_FLOAT_EQ(timeline.speed, 1.8f);
}

TEST_F(DailyRewardsInterfaceTest, FewerTilesThanDaysIsWarnedAndShowsTheTilesThereAre) {
    // Three days but two tile entries, and the second entry names an object without a
    // DailyRewardUI, so just one tile can be used.
    ASSERT_EQ(loadText(R"({ "objects": [
        { "name": "Window", "components": [
            { "type": "DailyRewards", "rewards": [ { "unit": "Coins", "reward": 5 }, { "unit": "Coins", "reward": 6 },
                                                   { "unit": "Coins", "reward": 7 } ] },
            { "type": "DailyRewardsInterface", "Rewards": [ "Window/A", "Window/B" ] } ],
          "children": [ { "name": "A", "components": [ { "type": "DailyRewardUI" } ] },
                        { "name": "B", "components": [ { "type": "Text" } ] } ] } ] })"),
              std::nullopt);
    rt->frame();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->dailyRewardsUI.size(), 1u);
    // This warning counts the entries listed, not the usable tiles, so it says 2 although only one
    // tile was kept.
    EXPECT_EQ(countLogs("2 tiles for 3 days"), 1);
    EXPECT_EQ(countLogs("Rewards[1] carries no DailyRewardUI"), 1);
    // The scene has no buttons, so the handler is called directly. The claim must still be paid
    // although days 2 and 3 have no tile.
    window()->OnClaimClick();
    EXPECT_EQ(prefInt("LastReward"), 1);
}

}  // namespace
