/*
 * Pins down the order in which components get their lifecycle calls when objects are loaded,
 * shown, hidden, spawned and destroyed. Probe components append each call to one shared list, and
 * a test clears that list before the step it looks at and then compares it. Other tests follow
 * handles and scene loads across frames, because destruction and scene changes take effect when a
 * frame is run, not at the call.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "platform/Object.h"
#include "platform/World.h"

namespace {

// Shared by every Probe in the process, so it has to be cleared for each test.
std::vector<std::string> calls;

// Records every lifecycle call as "label:Call".
class Probe : public tp::Component {
public:
    std::string label = "?";
    int ticks = 0;
    void onCreate() override { calls.push_back(label + ":onCreate"); }
    void onShown() override { calls.push_back(label + ":onShown"); }
    void onFirstFrame() override { calls.push_back(label + ":onFirstFrame"); }
    void onFrame() override {
        ++ticks;
        calls.push_back(label + ":onFrame");
    }
    void onHidden() override { calls.push_back(label + ":onHidden"); }
    void onDestroyed() override { calls.push_back(label + ":onDestroyed"); }
    // Naming label here is what lets the scene text below set it for each component.
    static void describe(tp::TypeBuilder<Probe>& t) { t.field("label", &Probe::label).state("ticks", &Probe::ticks); }
};

class Lifecycle : public RuntimeTest {
protected:
    // Probe must be registered before a scene that names it is loaded.
    void SetUp() override {
        RuntimeTest::SetUp();
        tp::TypeRegistry::instance().add<Probe>("Probe");
        calls.clear();
    }
};

// Covers the cases that differ: two components on one object, a child, an inactive object (C), and
// an active object with a disabled component (D).
const char* kScene = R"({ "objects": [
  { "name": "A", "components": [ { "type": "Probe", "label": "a1" }, { "type": "Probe", "label": "a2" } ],
    "children": [ { "name": "B", "components": [ { "type": "Probe", "label": "b1" } ] } ] },
  { "name": "C", "active": false, "components": [ { "type": "Probe", "label": "c1" } ] },
  { "name": "D", "components": [ { "type": "Probe", "label": "d1", "enabled": false } ] }
] })";

// Each component is created and shown before the next one is created, so a1 cannot count on a2
// being ready in onShown. All the first-frame calls come before any onFrame. d1 is created
// although disabled but gets nothing more, and c1 gets nothing at all.
TEST_F(Lifecycle, LoadCreatesAndShowsObjectByObjectThenStartsBeforeTheFirstFrame) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1:onCreate", "a1:onShown", "a2:onCreate", "a2:onShown", "b1:onCreate",
                                               "b1:onShown", "d1:onCreate"}));
    calls.clear();
    rt->frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a1:onFirstFrame", "a2:onFirstFrame", "b1:onFirstFrame", "a1:onFrame", "a2:onFrame",
                                               "b1:onFrame"}));
}

// Hiding A reaches the components of its child B too. While hidden they get no frames, and showing
// them again gives onShown without a second onCreate or onFirstFrame.
TEST_F(Lifecycle, HidingASubtreeDisablesItAndShowingAgainDoesNotCreateAgain) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    rt->frame();
    calls.clear();
    rt->world().findPath("A")->setShown(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1:onHidden", "a2:onHidden", "b1:onHidden"}));
    calls.clear();
    rt->frame();
    EXPECT_TRUE(calls.empty());
    rt->world().findPath("A")->setShown(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1:onShown", "a2:onShown", "b1:onShown"}));

    // An inactive object is created the first time it is shown, and first runs next frame.
    calls.clear();
    rt->world().findPath("C")->setShown(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c1:onCreate", "c1:onShown"}));
    calls.clear();
    rt->frame();
    EXPECT_EQ(calls.front(), "c1:onFirstFrame");
}

// The copy is created and shown inside the spawn call, so the caller can use it at once; only its
// first frame waits.
TEST_F(Lifecycle, SpawnedCopyIsCreatedAtOnceAndFirstRunsOnTheNextFrame) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    rt->frame();
    calls.clear();
    tp::Object* tmpl = rt->world().loader().prefabTemplate("Probe");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(calls.empty()) << "a template gets no lifecycle calls";
    tp::Object* copy = rt->world().spawn(*tmpl, tp::Vec3(1, 2, 3), tp::Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"spawned:onCreate", "spawned:onShown"}));
    EXPECT_EQ(copy->transform().position(), tp::Vec3(1, 2, 3));
    calls.clear();
    rt->frame();
    EXPECT_EQ(calls.front(), "spawned:onFirstFrame");
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesReadEmpty) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    rt->frame();
    tp::Object* a = rt->world().findPath("A");
    tp::Ref<tp::Object> ref = a->ref();
    // Handles to components empty together with their object, including those on a child of the
    // destroyed object.
    tp::Ref<Probe> probe = a->findComponent<Probe>()->ref<Probe>();
    tp::Ref<Probe> child = rt->world().findPath("A/B")->findComponent<Probe>()->ref<Probe>();
    rt->world().destroy(*a);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    calls.clear();
    rt->frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(child);
    EXPECT_EQ(probe.get(), nullptr);
    EXPECT_EQ(calls.back(), "a2:onDestroyed");
    EXPECT_EQ(rt->world().findPath("A"), nullptr);

    // After a delay, in scaled time.
    tp::Ref<tp::Object> d = rt->world().findPath("D")->ref();
    // 60 frames make a second, so 20 frames are a third of a second, before the delay is up, and
    // 40 are two thirds, after it.
    rt->world().destroy(*d, 0.5f);
    rt->runFrames(20);
    EXPECT_TRUE(d);
    rt->runFrames(20);
    EXPECT_FALSE(d);
}

// The load replaces A, while D was marked beforehand and its handle stays valid.
TEST_F(Lifecycle, ObjectsMarkedToSurviveKeepLivingAcrossALoad) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    tp::Ref<tp::Object> keeper = rt->world().findPath("D")->ref();
    rt->world().keepAcrossLoads(*keeper);
    tp::Ref<tp::Object> a = rt->world().findPath("A")->ref();
    rt->world().loadScene("Boot");
    rt->frame();
    EXPECT_EQ(rt->world().activeScene().name, "Boot");
    EXPECT_FALSE(a);
    EXPECT_TRUE(keeper);
    EXPECT_TRUE(keeper->persistent());
    EXPECT_NE(rt->world().findPath("Keeper"), nullptr);
}

// With activation held back, the load stops at 0.9 and the old scene stays in place, so A can
// still be found. Allowing it finishes the load within one frame.
TEST_F(Lifecycle, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    auto op = rt->world().loadSceneAsync("Boot");
    op->activateWhenReady = false;
    rt->runFrames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(rt->world().findPath("A"), nullptr);
    op->activateWhenReady = true;
    rt->frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(rt->world().activeScene().name, "Boot");
}

}  // namespace

namespace {

// Kept outside the component, which no longer exists when the test looks.
bool duplicateStarted = false;

class DestroysItself : public tp::Component {
public:
    void onCreate() override { runtime().world().destroy(object()); }
    void onFirstFrame() override { duplicateStarted = true; }
    static void describe(tp::TypeBuilder<DestroysItself>&) {}
};

// Destroying from onCreate only marks the object, so a handle can still be taken after attach. The
// object is gone by the end of the next frame, and onFirstFrame must not run in between; a
// component that removes its own duplicate relies on this.
TEST_F(Lifecycle, AnObjectDestroyedAtCreationNeverFirstRuns) {
    auto& c = rt->world().createObject("Dup").attach<DestroysItself>();
    auto ref = c.ref<DestroysItself>();
    duplicateStarted = false;
    rt->frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(duplicateStarted);
}

}  // namespace
