/*
 * Checks that showing and hiding an object raises its two events, both for targets wired in scene
 * data and for listeners added in code. The scene links a panel's events to a notice's Show and
 * Hide methods, so the notice's visibility follows the panel's.
 */
#include "EffectsFixture.h"
#include "effects/EnableDisable.h"
#include "platform/World.h"

namespace {

using EnableDisableTest = EffectsTest;

TEST_F(EnableDisableTest, RaisesItsEventsWheneverTheObjectIsShownOrHidden) {
    auto error = loadText(R"({"objects": [
        {"name": "Notice", "active": false, "components": [{"type": "ShowHide"}]},
        {"name": "Menu", "children": [
          {"name": "Panel", "active": false, "components": [{"type": "EnableDisable",
            "On_Enable": [{"target": "Notice", "component": "ShowHide", "method": "Show"}],
            "On_Disable": [{"target": "Notice", "component": "ShowHide", "method": "Hide"}]}]}]}]})");
    ASSERT_FALSE(error) << *error;
    auto* panel = rt->world().findPath("Menu/Panel");
    auto* notice = rt->world().findPath("Notice");
    auto& events = *panel->findComponent<trailpark::EnableDisable>();
    // Records the order of events, which the notice's final state alone couldn't show.
    std::vector<std::string> seen;
    events.On_Enable.addCall([&] { seen.push_back("enable"); });
    events.On_Disable.addCall([&] { seen.push_back("disable"); });

    panel->setShown(true);
    EXPECT_TRUE(notice->shownSelf());
    rt->world().findPath("Menu")->setShown(false);  // hiding a parent hides the panel too
    EXPECT_FALSE(notice->shownSelf());
    // The panel's own flag was never cleared, so showing the parent raises its enable event again.
    rt->world().findPath("Menu")->setShown(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"enable", "disable", "enable"}));
}

}  // namespace
