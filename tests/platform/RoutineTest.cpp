/*
 * Checks coroutine sequences that belong to a component: when they start and resume, which clock
 * their waits follow and what ends them. Sequencer's routines append a word to a shared list
 * around each wait, so the list records how far each one got and in what order. The tests start
 * routines on it, step the runtime by frames and compare the list with the count of sequences
 * still running.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "platform/Object.h"
#include "platform/Scheduler.h"
#include "platform/World.h"

namespace {

// A routine is made by calling the method and runs only when its result is handed to
// startSequence.
class Sequencer : public tp::Component {
public:
    std::vector<std::string> steps;
    tp::Routine scaled() {
        steps.push_back("begin");
        co_await tp::WaitScaled{1.0};
        steps.push_back("scaled");
    }
    tp::Routine realtime() {
        co_await tp::WaitReal{1.0};
        steps.push_back("real");
    }
    tp::Routine frames() {
        co_await tp::NextFrame{};
        steps.push_back("next");
        co_await tp::NextFrame{};
        steps.push_back("next2");
    }
    // Hiding the object from inside the routine does not cut it off in mid-step: it goes on to its
    // second wait and is dropped there, so the last push is not reached.
    tp::Routine hidesItself() {
        co_await tp::NextFrame{};
        object().setShown(false);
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
        seq = &rt->world().createObject("S").attach<Sequencer>();
    }
    // Belongs to object S in the world, so it is good only while that object exists.
    Sequencer* seq = nullptr;
};

TEST_F(Routines, RunAtOnceToTheFirstWaitThenResumeNoEarlierThanTheNextFrame) {
    seq->startSequence(seq->frames());
    // The first statement of frames() is a wait, so starting it records nothing yet.
    EXPECT_TRUE(seq->steps.empty());
    rt->frame();
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"next"}));
    rt->frame();
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"next", "next2"}));
    EXPECT_EQ(seq->runningSequences(), 0);
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroRealWaitsDoNot) {
    seq->startSequence(seq->scaled());
    seq->startSequence(seq->realtime());
    bool invoked = false;
    seq->callLater([&] { invoked = true; }, 1.0f);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin"}));
    rt->setTimeScale(0);
    rt->runFrames(120);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin", "real"}));
    EXPECT_FALSE(invoked);
    rt->setTimeScale(1);
    // These 61 frames must add up to the full second of scaled time, since the 120 frames at scale
    // zero counted for nothing.
    rt->runFrames(61);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin", "real", "scaled"}));
    EXPECT_TRUE(invoked);
}

TEST_F(Routines, HidingTheObjectStopsItsSequencesAndDestroyDropsDelayedCalls) {
    seq->startSequence(seq->hidesItself());
    seq->startSequence(seq->scaled());
    // The first frame resumes hidesItself, which hides the object; that also ends scaled(), which
    // is still in its one-second wait after writing "begin".
    rt->runFrames(2);
    EXPECT_EQ(seq->runningSequences(), 0);
    // Long enough for the one-second wait to have run out, so "scaled" would be in the list if its
    // sequence had survived.
    rt->runFrames(120);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin", "after hide"}));

    // A hidden object starts no sequence.
    seq->startSequence(seq->frames());
    EXPECT_EQ(seq->runningSequences(), 0);

    auto& other = rt->world().createObject("T").attach<Sequencer>();
    bool invoked = false;
    other.callLater([&] { invoked = true; }, 0.1f);
    other.startSequence(other.scaled());
    rt->world().destroy(other.object());
    rt->runFrames(120);
    EXPECT_FALSE(invoked);
    // Asks the scheduler rather than the component, which went with its object.
    EXPECT_EQ(rt->scheduler().runningSequences(), 0);
}

TEST_F(Routines, StopAllStopsOnlyThisComponentsSequences) {
    auto& other = rt->world().createObject("T").attach<Sequencer>();
    seq->startSequence(seq->scaled());
    other.startSequence(other.scaled());
    // Both components wait in the same scheduler, so this shows that stopping goes by owner: the
    // other one still reaches "scaled".
    seq->stopSequences();
    rt->runFrames(70);
    EXPECT_EQ(seq->steps, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(other.steps, (std::vector<std::string>{"begin", "scaled"}));
}

}  // namespace
