/*
 * Checks how components are reached by registered names alone: finding one by type name, calling a
 * method and reading a reference field. A probe component is registered under its own name and
 * attached to objects in a fresh runtime, and RegistryLink is then given only strings. Names that
 * don't resolve give null or false.
 */
#include "dailyrewards/RegistryLink.h"

#include <gtest/gtest.h>

#include "platform/CutscenePlayer.h"
#include "platform/PlatformTypes.h"
#include "platform/Runtime.h"
#include "platform/TypeRegistry.h"
#include "platform/World.h"

using namespace tp;

namespace {

// Stands for a component of a folder the caller cannot include.
class LinkProbe : public Component {
public:
    std::string lastTag;
    int calls = 0;
    Ref<CutscenePlayer> timeline;
    void Show(std::string tag) {
        lastTag = std::move(tag);
        ++calls;
    }
    // The strings given here are the names the tests pass to RegistryLink, so renaming one means
    // changing the calls as well.
    static void describe(TypeBuilder<LinkProbe>& t) {
        t.state("lastTag", &LinkProbe::lastTag).field("timeline", &LinkProbe::timeline).method("Show", &LinkProbe::Show);
    }
};

class RegistryLinkTest : public ::testing::Test {
protected:
    // Types are registered before the runtime is made and any probe is attached.
    void SetUp() override {
        registerPlatformTypes();
        TypeRegistry::instance().add<LinkProbe>("RegistryLinkTestProbe");
        rt = std::make_unique<Runtime>(Runtime::Config{});
    }
    std::unique_ptr<Runtime> rt;
};

TEST_F(RegistryLinkTest, FindsTheFirstShownComponentByTypeName) {
    auto& hidden = rt->world().createObject("Hidden").attach<LinkProbe>();
    hidden.object().setShown(false);
    auto& disabled = rt->world().createObject("Disabled").attach<LinkProbe>();
    disabled.setEnabled(false);
    auto& shown = rt->world().createObject("Shown").attach<LinkProbe>();
    rt->world().createObject("Later").attach<LinkProbe>();
    // The hidden and the disabled probe were created earlier, so this result shows that both are
    // passed over, and that the later shown one doesn't win.
    EXPECT_EQ(RegistryLink::firstShown(*rt, "RegistryLinkTestProbe"), &shown);
    EXPECT_EQ(RegistryLink::firstShown(*rt, "NoSuchType"), nullptr);
    EXPECT_EQ(RegistryLink::firstShown(*rt, "CutscenePlayer"), nullptr);
}

TEST_F(RegistryLinkTest, CallsMethodsAndReadsComponentFieldsByName) {
    auto& probe = rt->world().createObject("Probe").attach<LinkProbe>();
    EXPECT_TRUE(RegistryLink::call(probe, "Show", Value(std::string("DailyDouble"))));
    EXPECT_EQ(probe.lastTag, "DailyDouble");
    EXPECT_FALSE(RegistryLink::call(probe, "Missing"));
    // Still one call: the unknown method name returned false without running Show.
    EXPECT_EQ(probe.calls, 1);

    EXPECT_EQ(RegistryLink::componentField(probe, "timeline"), nullptr);
    auto& player = rt->world().createObject("Timeline").attach<CutscenePlayer>();
    probe.timeline = player.ref<CutscenePlayer>();
    EXPECT_EQ(RegistryLink::componentField(probe, "timeline"), &player);
    EXPECT_EQ(RegistryLink::componentField(probe, "lastTag"), nullptr);  // not a reference
    EXPECT_EQ(RegistryLink::componentField(probe, "nothing"), nullptr);
    // The probe keeps its reference, but once the player is destroyed and a frame has run, the
    // field reads as null.
    rt->world().destroy(player.object());
    rt->frame();
    EXPECT_EQ(RegistryLink::componentField(probe, "timeline"), nullptr);
}

}  // namespace
