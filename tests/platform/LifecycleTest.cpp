#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "platform/GameObject.h"

namespace {

std::vector<std::string> calls;

// Records every lifecycle call as "label:Call".
class Probe : public tp::Component {
public:
    std::string label = "?";
    int ticks = 0;
    void Awake() override { calls.push_back(label + ":Awake"); }
    void OnEnable() override { calls.push_back(label + ":OnEnable"); }
    void Start() override { calls.push_back(label + ":Start"); }
    void Update() override {
        ++ticks;
        calls.push_back(label + ":Update");
    }
    void OnDisable() override { calls.push_back(label + ":OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ":OnDestroy"); }
    static void describe(tp::TypeBuilder<Probe>& t) { t.field("label", &Probe::label).state("ticks", &Probe::ticks); }
};

class Lifecycle : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        tp::TypeRegistry::instance().add<Probe>("Probe");
        calls.clear();
    }
};

const char* kScene = R"({ "objects": [
  { "name": "A", "components": [ { "type": "Probe", "label": "a1" }, { "type": "Probe", "label": "a2" } ],
    "children": [ { "name": "B", "components": [ { "type": "Probe", "label": "b1" } ] } ] },
  { "name": "C", "active": false, "components": [ { "type": "Probe", "label": "c1" } ] },
  { "name": "D", "components": [ { "type": "Probe", "label": "d1", "enabled": false } ] }
] })";

TEST_F(Lifecycle, LoadCreatesAndShowsObjectByObjectThenStartsBeforeTheFirstFrame) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1:Awake", "a1:OnEnable", "a2:Awake", "a2:OnEnable", "b1:Awake",
                                               "b1:OnEnable", "d1:Awake"}));
    calls.clear();
    rt->frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a1:Start", "a2:Start", "b1:Start", "a1:Update", "a2:Update",
                                               "b1:Update"}));
}

TEST_F(Lifecycle, HidingASubtreeDisablesItAndShowingAgainDoesNotCreateAgain) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    rt->frame();
    calls.clear();
    rt->findPath("A")->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1:OnDisable", "a2:OnDisable", "b1:OnDisable"}));
    calls.clear();
    rt->frame();
    EXPECT_TRUE(calls.empty());
    rt->findPath("A")->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1:OnEnable", "a2:OnEnable", "b1:OnEnable"}));

    // An inactive object is created the first time it is shown, and first runs next frame.
    calls.clear();
    rt->findPath("C")->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c1:Awake", "c1:OnEnable"}));
    calls.clear();
    rt->frame();
    EXPECT_EQ(calls.front(), "c1:Start");
}

TEST_F(Lifecycle, SpawnedCopyIsCreatedAtOnceAndFirstRunsOnTheNextFrame) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    rt->frame();
    calls.clear();
    tp::GameObject* tmpl = rt->loader().prefabTemplate("Probe");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_TRUE(calls.empty()) << "a template gets no lifecycle calls";
    tp::GameObject* copy = rt->Instantiate(*tmpl, tp::Vec3(1, 2, 3), tp::Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"spawned:Awake", "spawned:OnEnable"}));
    EXPECT_EQ(copy->transform().position(), tp::Vec3(1, 2, 3));
    calls.clear();
    rt->frame();
    EXPECT_EQ(calls.front(), "spawned:Start");
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesReadEmpty) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    rt->frame();
    tp::GameObject* a = rt->findPath("A");
    tp::Ref<tp::GameObject> ref = a->ref();
    tp::Ref<Probe> probe = a->GetComponent<Probe>()->ref<Probe>();
    tp::Ref<Probe> child = rt->findPath("A/B")->GetComponent<Probe>()->ref<Probe>();
    rt->Destroy(*a);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    calls.clear();
    rt->frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(child);
    EXPECT_EQ(probe.get(), nullptr);
    EXPECT_EQ(calls.back(), "a2:OnDestroy");
    EXPECT_EQ(rt->findPath("A"), nullptr);

    // After a delay, in scaled time.
    tp::Ref<tp::GameObject> d = rt->findPath("D")->ref();
    rt->Destroy(*d, 0.5f);
    rt->runFrames(20);
    EXPECT_TRUE(d);
    rt->runFrames(20);
    EXPECT_FALSE(d);
}

TEST_F(Lifecycle, ObjectsMarkedToSurviveKeepLivingAcrossALoad) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    tp::Ref<tp::GameObject> keeper = rt->findPath("D")->ref();
    rt->DontDestroyOnLoad(*keeper);
    tp::Ref<tp::GameObject> a = rt->findPath("A")->ref();
    rt->LoadScene("Boot");
    rt->frame();
    EXPECT_EQ(rt->activeScene().name, "Boot");
    EXPECT_FALSE(a);
    EXPECT_TRUE(keeper);
    EXPECT_TRUE(keeper->persistent());
    EXPECT_NE(rt->findPath("Keeper"), nullptr);
}

TEST_F(Lifecycle, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    ASSERT_EQ(loadText(kScene), std::nullopt);
    auto op = rt->LoadSceneAsync("Boot");
    op->allowSceneActivation = false;
    rt->runFrames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(rt->findPath("A"), nullptr);
    op->allowSceneActivation = true;
    rt->frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(rt->activeScene().name, "Boot");
}

}  // namespace

namespace {

bool duplicateStarted = false;

class DestroysItself : public tp::Component {
public:
    void Awake() override { runtime().Destroy(gameObject()); }
    void Start() override { duplicateStarted = true; }
    static void describe(tp::TypeBuilder<DestroysItself>&) {}
};

TEST_F(Lifecycle, AnObjectDestroyedAtCreationNeverFirstRuns) {
    auto& c = rt->createObject("Dup").AddComponent<DestroysItself>();
    auto ref = c.ref<DestroysItself>();
    duplicateStarted = false;
    rt->frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(duplicateStarted);
}

}  // namespace
