#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "platform/GameObject.h"

namespace {

class Sequencer : public tp::Component {
public:
    std::vector<std::string> steps;
    tp::Routine scaled() {
        steps.push_back("begin");
        co_await tp::WaitForSeconds{1.0};
        steps.push_back("scaled");
    }
    tp::Routine realtime() {
        co_await tp::WaitForSecondsRealtime{1.0};
        steps.push_back("real");
    }
    tp::Routine frames() {
        co_await tp::NextFrame{};
        steps.push_back("next");
        co_await tp::NextFrame{};
        steps.push_back("next2");
    }
    tp::Routine hidesItself() {
        co_await tp::NextFrame{};
        gameObject().SetActive(false);
        steps.push_back("after hide");  // runs on to the next wait, as the engine does
        co_await tp::NextFrame{};
        steps.push_back("never");
    }
    static void describe(tp::TypeBuilder<Sequencer>&) {}
};

class Routines : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        tp::TypeRegistry::instance().add<Sequencer>("Sequencer");
        seq = &rt->createObject("S").AddComponent<Sequencer>();
    }
    Sequencer* seq = nullptr;
};

TEST_F(Routines, RunAtOnceToTheFirstWaitThenResumeNoEarlierThanTheNextFrame) {
    seq->StartCoroutine(seq->frames());
    EXPECT_TRUE(seq->steps.empty());
    rt->frame();
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"next"}));
    rt->frame();
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"next", "next2"}));
    EXPECT_EQ(seq->runningCoroutines(), 0);
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroRealWaitsDoNot) {
    seq->StartCoroutine(seq->scaled());
    seq->StartCoroutine(seq->realtime());
    bool invoked = false;
    seq->Invoke([&] { invoked = true; }, 1.0f);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin"}));
    rt->setTimeScale(0);
    rt->runFrames(120);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin", "real"}));
    EXPECT_FALSE(invoked);
    rt->setTimeScale(1);
    rt->runFrames(61);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin", "real", "scaled"}));
    EXPECT_TRUE(invoked);
}

TEST_F(Routines, HidingTheObjectStopsItsSequencesAndDestroyDropsDelayedCalls) {
    seq->StartCoroutine(seq->hidesItself());
    seq->StartCoroutine(seq->scaled());
    rt->runFrames(2);
    EXPECT_EQ(seq->runningCoroutines(), 0);
    rt->runFrames(120);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin", "after hide"}));

    // A hidden object starts no sequence.
    seq->StartCoroutine(seq->frames());
    EXPECT_EQ(seq->runningCoroutines(), 0);

    auto& other = rt->createObject("T").AddComponent<Sequencer>();
    bool invoked = false;
    other.Invoke([&] { invoked = true; }, 0.1f);
    other.StartCoroutine(other.scaled());
    rt->Destroy(other.gameObject());
    rt->runFrames(120);
    EXPECT_FALSE(invoked);
    EXPECT_EQ(rt->routineCount(), 0);
}

TEST_F(Routines, StopAllStopsOnlyThisComponentsSequences) {
    auto& other = rt->createObject("T").AddComponent<Sequencer>();
    seq->StartCoroutine(seq->scaled());
    other.StartCoroutine(other.scaled());
    seq->StopAllCoroutines();
    rt->runFrames(70);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(other.steps, (std::vector<std::string>{"begin", "scaled"}));
}

}  // namespace
