/*
 * Checks what triggers and contacts report as bodies fall, teleport, hide, get destroyed or have
 * their colliders edited. Each test places a zone and a body, attaches a probe to one or both,
 * runs some frames and compares the recorded calls. Kinematic bodies are used where the path must
 * be exact, since gravity leaves them alone. The expected lists are complete, so a repeated or
 * stray Enter or Exit fails a test just as a lost one does.
 */
#include <gtest/gtest.h>

#include "platform/World.h"
#include "platform/physics/PhysicsComponentFixture.h"

namespace tp::testing {
namespace {

using Triggers = PhysicsComponentTest;

// A body whose collider sits on a child: the trigger's object, the
// collider's object and the body's object each hear of it once.
TEST_F(Triggers, EnterAndExitReachEachSideOnce) {
    auto& zone = triggerBox("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4));
    auto& zoneProbe = zone.attach<EventProbe>();
    auto& body = rt->world().createObject("Body");
    body.transform().localPosition = Vec3(0, 6, 0);
    body.attach<Body>().mass = 5;
    auto& bodyProbe = body.attach<EventProbe>();
    auto& shell = rt->world().createObject("Shell", &body);
    shell.attach<SphereCollider>().radius = 0.5f;
    auto& shellProbe = shell.attach<EventProbe>();

    // The ball starts above the zone, whose faces are at y = 2 and -2, so the entry is a real
    // crossing and not an overlap from the start.
    run(3);  // falls through the zone and on into the void

    EXPECT_EQ(zoneProbe.events, (std::vector<std::string>{"Enter:Shell", "Exit:Shell"}));
    EXPECT_EQ(bodyProbe.events, (std::vector<std::string>{"Enter:Zone", "Exit:Zone"}));
    EXPECT_EQ(shellProbe.events, (std::vector<std::string>{"Enter:Zone", "Exit:Zone"}));
    EXPECT_GT(zoneProbe.stays, 3);
    EXPECT_LT(body.transform().position().y, -10);
}

TEST_F(Triggers, StayIsReportedEveryStepWhileInside) {
    ground();
    auto& zone = triggerBox("Water", Vec3(0, 0, 0), Vec3(6, 2, 6));
    auto& probe = zone.attach<EventProbe>();
    // With radius 0.5 and its centre at 0.5 the ball already rests on the ground, inside the
    // zone's -1 to 1, so it is inside from the first step on.
    ball("Ball", Vec3(0, 0.5f, 0));
    run(1);
    EXPECT_EQ(probe.count("Enter:Ball"), 1);
    // A second should hold about 50 steps; 49 leaves room for one still pending at the end.
    EXPECT_GE(physics->world().stepCount(), 49u);
    // Each step gives either the entry or a stay: 50 steps make 1 Enter and 49 stays.
    EXPECT_EQ(uint64_t(probe.stays), physics->world().stepCount() - 1);  // the first step is the entry
}

TEST_F(Triggers, TwoWheelsEnteringCountTwice) {
    auto& zone = triggerBox("Park", Vec3(0, 1, 0), Vec3(6, 2, 2));
    auto& counter = zone.attach<WheelCounter>();
    auto& cart = rt->world().createObject("Cart");
    cart.transform().localPosition = Vec3(0, 1, -10);
    auto& rb = cart.attach<Body>();
    rb.setKinematic(true);
    cart.attach<BoxCollider>().size = Vec3(2, 0.5f, 3);
    for (float x : {-1.0f, 1.0f}) {
        auto& w = rt->world().createObject("Wheel", &cart);
        w.tag = "Wheel";
        w.transform().localPosition = Vec3(x, -0.5f, 1.5f);
        w.attach<Body>().setKinematic(true);  // each wheel its own body
        w.attach<SphereCollider>().radius = 0.3f;
    }
    // One frame passes with the wheels at z = -8.5, clear of the zone, so both entries come from
    // the teleport.
    rt->frame();
    // The wheels sit 1.5 ahead of the cart's origin, so they land at z = 0, within the zone's -1
    // to 1. The cart's own collider lacks the Wheel tag and adds nothing to the count.
    rb.teleport(Vec3(0, 1, -1.5f), Quat(1, 0, 0, 0));  // wheels on the zone, the box beside it
    run(0.2);
    EXPECT_EQ(counter.inside, 2);
    rb.teleport(Vec3(0, 1, 20), Quat(1, 0, 0, 0));
    run(0.2);
    EXPECT_EQ(counter.inside, 0);
}

// Kinematic bodies move only as told; triggers see them either way.
TEST_F(Triggers, KinematicBodyEntersByVelocityAndByTeleport) {
    auto& zone = triggerBox("Gate", Vec3(0, 0, 10), Vec3(4, 4, 1));
    auto& probe = zone.attach<EventProbe>();
    auto& mover = ball("Mover", Vec3(0, 0, 0));
    auto& rb = *mover.findComponent<Body>();
    rb.setKinematic(true);
    // At 10 m/s for 2 s the mover covers 20 m and passes right through the gate at z = 9.5 to
    // 10.5. The 0.3 allowed below is a little more than the 0.2 m of one step.
    rb.setVelocity(Vec3(0, 0, 10));
    run(2);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"Enter:Mover", "Exit:Mover"}));
    EXPECT_NEAR(mover.transform().position().z, 20, 0.3f);
    EXPECT_NEAR(mover.transform().position().y, 0, 1e-4f);  // no gravity while kinematic

    // The velocity is cleared so that the teleport alone causes the second entry; left at 10 m/s,
    // the mover would drift another metre in the 0.1 s that follows.
    rb.setVelocity(Vec3(0.0f));
    rb.teleport(Vec3(0, 0, 10), Quat(1, 0, 0, 0));
    run(0.1);
    EXPECT_EQ(probe.count("Enter:Mover"), 2);
}

TEST_F(Triggers, HidingABodyInsideExitsAndShowingEntersAgain) {
    ground();
    auto& zone = triggerBox("Pad", Vec3(0, 0, 0), Vec3(4, 4, 4));
    auto& probe = zone.attach<EventProbe>();
    auto& b = ball("Ball", Vec3(0, 0.5f, 0));
    run(0.5);
    ASSERT_EQ(probe.events, (std::vector<std::string>{"Enter:Ball"}));

    b.setShown(false);
    run(0.5);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"Enter:Ball", "Exit:Ball"}));
    // Hiding takes the body out of the simulation altogether, so there is nothing to look up until
    // the object is shown again.
    EXPECT_FALSE(physics->bodyOf(*b.findComponent<Body>()));

    b.setShown(true);
    run(0.5);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"Enter:Ball", "Exit:Ball", "Enter:Ball"}));
}

// A hidden trigger is gone for the body inside it too; its own components are
// hidden and hear nothing.
TEST_F(Triggers, HidingTheTriggerTellsTheBodyInside) {
    ground();
    auto& zone = triggerBox("Pad", Vec3(0, 0, 0), Vec3(4, 4, 4));
    auto& zoneProbe = zone.attach<EventProbe>();
    auto& b = ball("Ball", Vec3(0, 0.5f, 0));
    auto& ballProbe = b.attach<EventProbe>();
    run(0.5);
    zone.setShown(false);
    run(0.5);
    EXPECT_EQ(ballProbe.count("Enter:Pad"), 1);
    EXPECT_EQ(ballProbe.count("Exit:Pad"), 1);
    // The zone's probe was hidden along with its trigger, so its list stops at the entry while the
    // ball's probe gets the Exit.
    EXPECT_EQ(zoneProbe.events, (std::vector<std::string>{"Enter:Ball"}));
}

// A pick-up destroyed on entry: nothing is left to name, so no Exit; the
// body carries on and no call reaches a destroyed component.
TEST_F(Triggers, ATriggerDestroyedOnEntryIsGoneAtOnce) {
    struct Picker : Component {
        int picked = 0;
        void onTriggerEntered(Collider& other) override {
            ++picked;
            // Destroys the other object from inside the callback, while the step's events are
            // still being handed out; this is the case the test is about.
            runtime().world().destroy(other.object());
        }
    };
    auto& coin = triggerBox("Coin", Vec3(0, 0, 5), Vec3(1, 1, 1));
    // Taken before the run, because the reference coin dangles once the object is destroyed,
    // whereas the ref can still be asked and then tests false.
    auto coinRef = coin.ref();
    auto& mover = ball("Mover", Vec3(0, 0, 0));
    auto& picker = mover.attach<Picker>();
    mover.findComponent<Body>()->setKinematic(true);
    mover.findComponent<Body>()->setVelocity(Vec3(0, 0, 5));
    run(2);
    EXPECT_EQ(picker.picked, 1);
    EXPECT_FALSE(coinRef);
    // Only the mover's body is left, so the coin's body went with its object.
    EXPECT_EQ(physics->world().bodyCount(), 1u);
}

// Edits that bring no object or component: the body is rebuilt to match.
TEST_F(Triggers, ColliderEditsByCodeTakeEffect) {
    auto& zone = triggerBox("Zone", Vec3(0, 0, 0), Vec3(1, 1, 1));
    auto& probe = zone.attach<EventProbe>();
    auto& mover = ball("Mover", Vec3(0, 0, 3));
    mover.findComponent<Body>()->setKinematic(true);
    run(0.2);
    ASSERT_TRUE(probe.events.empty());
    auto& box = *zone.findComponent<BoxCollider>();
    // The ball's near side is at z = 2.5. The first box reached only 0.5; this one reaches 4 and
    // so takes in a ball that has not moved.
    box.size = Vec3(8, 8, 8);
    run(0.2);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"Enter:Mover"}));
    box.isTrigger = false;
    run(0.2);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"Enter:Mover", "Exit:Mover"}));
    box.isTrigger = true;
    // Scale applies to the collider size: 8 times 0.1 is 0.8, which reaches z = 0.4. Both edits
    // are made before the next frame, so the large box is never a trigger again and no second
    // Enter comes.
    zone.transform().localScale = Vec3(0.1f);
    run(0.2);
    EXPECT_EQ(probe.count("Enter:Mover"), 1);  // shrunk away from it
}

TEST_F(Triggers, StaticBodiesAndOtherTriggersAreNotSeen) {
    auto& zone = triggerBox("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4));
    auto& probe = zone.attach<EventProbe>();
    auto& wall = rt->world().createObject("Wall");
    // A collider with no Body on its object or a parent is static, so it overlaps the zone without
    // an event.
    wall.attach<BoxCollider>().size = Vec3(1, 1, 1);
    triggerBox("Other", Vec3(0.5f, 0, 0), Vec3(2, 2, 2));
    run(0.5);
    EXPECT_TRUE(probe.events.empty());
}

TEST_F(Triggers, TriggerRidingOnABodyFollowsIt) {
    auto& carrier = ball("Carrier", Vec3(0, 0, 0));
    auto& rb = *carrier.findComponent<Body>();
    rb.setKinematic(true);
    auto& sensor = rt->world().createObject("Sensor", &carrier);
    auto& box = sensor.attach<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(2, 2, 2);
    auto& probe = sensor.attach<EventProbe>();
    auto& target = ball("Target", Vec3(0, 0, 30));
    target.findComponent<Body>()->setKinematic(true);
    run(0.2);
    EXPECT_TRUE(probe.events.empty());  // its own body is no event
    // 20 m/s for 2 s carries the sensor 40 m, past the target at z = 30. They overlap for about 3
    // m of that, several steps of 0.4 m, so the pass cannot fall between two steps.
    rb.setVelocity(Vec3(0, 0, 20));
    run(2);
    EXPECT_EQ(probe.count("Enter:Target"), 1);
    EXPECT_EQ(probe.count("Exit:Target"), 1);
}

TEST_F(Triggers, CollisionEnterGoesToBothSidesWithTheOthersTag) {
    auto& g = ground();
    auto& groundProbe = g.attach<EventProbe>();
    auto& b = ball("Ball", Vec3(0, 3, 0));
    auto& ballProbe = b.attach<EventProbe>();
    run(2);
    // One entry in 2 s, although the ball stays on the ground: a lasting contact is not reported
    // again on each step.
    EXPECT_EQ(ballProbe.events, (std::vector<std::string>{"Collision:Ground"}));
    EXPECT_EQ(groundProbe.events, (std::vector<std::string>{"Collision:Ball"}));
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace tp::testing
