/*
 * Builds small scenes in a PhysicsWorld, steps them and checks what a caller can read back: poses,
 * velocities, trigger and contact events, ray hits and the state hash. The usual path is to create
 * bodies, call step, and then read the events, which describe the latest step and give way to the
 * next step's, so tests that need totals add them up after each step. Scenes are made afresh for
 * each test, so nothing carries over between them. One test works on a bare Bullet world instead
 * and compares two ways of casting the same ray.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Log.h"
#include "platform/physics/PhysicsFixtures.h"
#include "platform/physics/BulletRay.h"
#include "platform/physics/PhysicsWorld.h"
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <memory>

namespace tp {
namespace {

using testing::box;
using testing::triggerBox;

// The world splits this into three substeps of 1/150 s, and 50 such steps make one second.
constexpr double kStep = 0.02;

// Copies the latest step's events of one phase and keeps their order, so tests may index the
// result to check sorting. Being copies, they stay readable after the world steps again.
std::vector<TriggerEvent> eventsOf(const PhysicsWorld& w, TriggerPhase phase) {
    std::vector<TriggerEvent> out;
    for (auto& e : w.triggerEvents())
        if (e.phase == phase) out.push_back(e);
    return out;
}

// Counts for one body in one step. Tests that watch a longer passage add these up themselves.
struct Tally {
    int enter = 0, stay = 0, exit = 0;
};

// Matches on the body that entered and not on the trigger, so a body inside two volumes would be
// counted for both.
Tally tally(const PhysicsWorld& w, BodyId other) {
    Tally t;
    for (auto& e : w.triggerEvents()) {
        if (e.other != other) continue;
        if (e.phase == TriggerPhase::Enter) ++t.enter;
        if (e.phase == TriggerPhase::Stay) ++t.stay;
        if (e.phase == TriggerPhase::Exit) ++t.exit;
    }
    return t;
}

// An id is an index plus a generation. Destroying a body frees its index for reuse, and the
// changed generation is what keeps an old id from reaching the new body.
TEST(PhysicsWorldTest, IdsReadInvalidAfterDestroyAndSlotsComeBackWithANewGeneration) {
    PhysicsWorld w;
    BodyId a = w.createBody(box({1, 1, 1}, {0, 5, 0}, 1));
    ASSERT_TRUE(w.isValid(a));
    w.setUserValue(a, 42);
    w.setTag(a, "Crate");
    EXPECT_EQ(w.userValue(a), 42u);
    EXPECT_EQ(w.tag(a), "Crate");
    w.destroyBody(a);
    EXPECT_FALSE(w.isValid(a));
    EXPECT_EQ(w.bodyCount(), 0u);
    // Reads through a dead id give neutral values, not what was last stored: 0 instead of 42, an
    // empty tag instead of "Crate".
    EXPECT_EQ(w.userValue(a), 0u);
    EXPECT_EQ(w.tag(a), "");
    EXPECT_EQ(w.position(a), glm::vec3(0.0f));
    w.setPosition(a, {1, 2, 3});  // ignored
    w.destroyBody(a);             // twice is harmless

    BodyId b = w.createBody(box({1, 1, 1}, {0, 5, 0}, 1));
    // The index is the same, so the inequality on the next line can come only from the generation.
    EXPECT_EQ(b.index, a.index);
    EXPECT_NE(b, a);
    EXPECT_FALSE(w.isValid(a));
    EXPECT_TRUE(w.isValid(b));
    EXPECT_FALSE(w.isValid(BodyId{}));
}

TEST(PhysicsWorldTest, BadDefinitionsGiveNoBodyAndAWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        // Serves twice: as the text the logged warning must contain, and as the label when an
        // expectation fails.
        const char* what;
        BodyDef def;
    };
    std::vector<Case> cases;
    cases.push_back({"mass", box({1, 1, 1}, {0, 0, 0}, -1)});
    cases.push_back({"position", box({1, 1, 1}, {nan, 0, 0}, 1)});
    cases.push_back({"half extents", box({0, 1, 1}, {0, 0, 0}, 1)});
    // The ground shape is a heightfield, which cannot be simulated as a moving body, so giving it
    // a mass must be refused.
    BodyDef dynamicGround = testing::slopeGround();
    dynamicGround.mass = 10;
    cases.push_back({"static or kinematic", dynamicGround});
    // The triangle itself is well formed. The trigger flag alone makes this definition bad.
    BodyDef meshTrigger;
    meshTrigger.shape.type = ShapeType::Mesh;
    meshTrigger.shape.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    meshTrigger.shape.indices = {0, 1, 2};
    meshTrigger.trigger = true;
    cases.push_back({"trigger needs", meshTrigger});
    BodyDef badMesh = meshTrigger;
    // With the trigger flag off, the index is the one fault left: three vertices allow 0 to 2, and
    // 7 points past them.
    badMesh.trigger = false;
    badMesh.shape.indices = {0, 1, 7};
    cases.push_back({"index", badMesh});
    BodyDef emptyCompound;
    emptyCompound.shape.type = ShapeType::Compound;
    cases.push_back({"compound", emptyCompound});

    PhysicsWorld w;
    for (auto& c : cases) {
        // Without clearing, a warning left by an earlier case could satisfy the check for this
        // one.
        Log::clear();
        EXPECT_FALSE(w.createBody(c.def)) << c.what;
        EXPECT_TRUE(Log::contains(c.what)) << c.what;
    }
    // A refused definition must not leave a half-made body behind.
    EXPECT_EQ(w.bodyCount(), 0u);
}

TEST(PhysicsWorldTest, AStepAdvancesExactlyItsLength) {
    PhysicsWorld w;
    BodyId ball = w.createBody([] {
        BodyDef b;
        b.shape = ShapeDef::sphere(0.5f);
        b.mass = 1;
        b.position = {0, 100, 0};
        return b;
    }());
    w.step(kStep);
    // Three substeps of gravity add up to 9.81 * 0.02, about 0.196 m/s downwards. A step that ran
    // a substep too few or too many would be off by a third.
    EXPECT_NEAR(w.velocity(ball).y, -9.81f * kStep, 1e-5f);
    // Counts from 1 because one step has already been taken, which brings the total to 50 steps or
    // one second.
    for (int i = 1; i < 50; ++i) w.step(kStep);
    EXPECT_NEAR(w.time(), 1.0, 1e-9);
    EXPECT_NEAR(w.velocity(ball).y, -9.81f, 1e-3f);
    // Semi-implicit Euler over 150 substeps of 1/150 s.
    EXPECT_NEAR(w.position(ball).y, 100 - 9.81f * 0.5f * (1 + 1.0f / 150), 1e-3f);
}

TEST(PhysicsWorldTest, ShapesRestOnTheGroundAtTheirSize) {
    struct Case {
        const char* name;
        ShapeDef shape;
        glm::quat rotation;
        // Height of the body's origin once it lies still on ground at y = 0.
        float restY;
    };
    // The quarter turn about z in the table lays it flat, so it rests at its radius, 0.3, whatever
    // its length.
    ShapeDef lying = ShapeDef::capsule(0.3f, 1.0f);
    ShapeDef pair;
    pair.type = ShapeType::Compound;
    ShapeDef low = ShapeDef::box({1, 0.25f, 1});
    ShapeDef high = ShapeDef::box({0.5f, 0.25f, 0.5f});
    // The upper box spans 0.25 to 0.75 above the origin and stands on the lower one, which spans
    // -0.25 to 0.25. The pair therefore rests with its origin at 0.25.
    high.center = {0, 0.5f, 0};
    pair.children = {low, high};
    const Case cases[] = {
        {"box", ShapeDef::box({0.5f, 0.4f, 0.5f}), glm::quat(1, 0, 0, 0), 0.4f},
        {"sphere", ShapeDef::sphere(0.7f), glm::quat(1, 0, 0, 0), 0.7f},
        {"capsule on its side", lying, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)), 0.3f},
        {"compound", pair, glm::quat(1, 0, 0, 0), 0.25f},
    };
    // Both kinds of static ground: a heightfield and a triangle mesh.
    BodyDef mesh;
    mesh.shape.type = ShapeType::Mesh;
    mesh.shape.vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
    // Both triangles are wound so that their normals point up: for the first, (100,0,100) x
    // (100,0,0) has a positive y.
    mesh.shape.indices = {0, 2, 1, 0, 3, 2};
    for (const BodyDef& ground : {testing::slopeGround(), mesh}) {
        for (const auto& c : cases) {
            PhysicsWorld w;
            w.createBody(ground);
            BodyDef d;
            d.shape = c.shape;
            d.mass = 5;
            d.position = {0, 2, 0};
            d.rotation = c.rotation;
            BodyId body = w.createBody(d);
            // Three seconds. The box, for example, has 1.6 m to fall and lands after about 0.6 s,
            // which leaves the rest for settling.
            for (int i = 0; i < 150; ++i) w.step(kStep);
            EXPECT_NEAR(w.position(body).y, c.restY, 0.05f) << c.name << " on a " << (ground.shape.type == ShapeType::Mesh ? "mesh" : "heightfield");
            EXPECT_LT(glm::length(w.velocity(body)), 0.05f) << c.name;
        }
    }
}

// Bullet keeps a rigid body's transform at its centre of mass, so the world has to convert when a
// pose is set and again when it is read. No step is taken here, so any difference comes from that
// conversion.
TEST(PhysicsWorldTest, PoseIsTheBodysFrameWhateverItsCentreOfMass) {
    PhysicsWorld w;
    BodyDef d = box({1, 0.5f, 2}, {3, 4, 5}, 100);
    d.centerOfMass = {0, -0.8f, 0.3f};
    d.rotation = testing::yawDegrees(30);
    BodyId b = w.createBody(d);
    EXPECT_NEAR(glm::length(w.position(b) - glm::vec3(3, 4, 5)), 0, 1e-5f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    // Hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(w.rotation(b), d.rotation)), 1, 1e-5f);
    w.setPose(b, {-1, 2, 0}, testing::yawDegrees(-90));
    EXPECT_NEAR(glm::length(w.position(b) - glm::vec3(-1, 2, 0)), 0, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(w.rotation(b), testing::yawDegrees(-90))), 1, 1e-5f);
}

TEST(PhysicsWorldTest, KinematicFreezesWhereItIsAndDynamicGoesOnFromRest) {
    PhysicsWorld w;
    BodyId b = w.createBody(box({0.5f, 0.5f, 0.5f}, {0, 50, 0}, 2));
    // Half a second of falling gives about -4.9 m/s, enough to notice if that speed were to
    // survive the switch.
    for (int i = 0; i < 25; ++i) w.step(kStep);
    ASSERT_LT(w.velocity(b).y, -4.0f);
    w.setKinematic(b, true);
    EXPECT_TRUE(w.kinematic(b));
    glm::vec3 frozen = w.position(b);
    for (int i = 0; i < 50; ++i) w.step(kStep);
    // Compared exactly: a frozen body may not drift even by rounding.
    EXPECT_EQ(w.position(b), frozen);
    EXPECT_EQ(w.velocity(b), glm::vec3(0.0f));

    w.setKinematic(b, false);
    EXPECT_EQ(w.velocity(b), glm::vec3(0.0f));
    w.step(kStep);
    // One step from rest gives about -0.196 m/s. Had the old speed been kept, it would be near
    // -5.1.
    EXPECT_NEAR(w.velocity(b).y, -9.81f * kStep, 1e-4f) << "falls again from rest";
    EXPECT_LT(w.position(b).y, frozen.y);
}

TEST(PhysicsWorldTest, KinematicBodiesMoveByTheirVelocityAndPushOthers) {
    PhysicsWorld w;
    w.createBody(testing::slopeGround());
    BodyDef pusherDef = box({0.5f, 1, 2}, {-3, 1, 0}, 0);
    // Mass 0 alone would make a static body. This flag is what lets it carry a velocity.
    pusherDef.kinematic = true;
    BodyId pusher = w.createBody(pusherDef);
    BodyId crate = w.createBody(box({0.5f, 0.5f, 0.5f}, {0, 0.5f, 0}, 1));
    w.setVelocity(pusher, {2, 0, 0});
    for (int i = 0; i < 100; ++i) w.step(kStep);
    // Starts at -3 and moves 2 m/s for two seconds. Its front face passes x = -0.5, where the
    // crate begins, after one second.
    EXPECT_NEAR(w.position(pusher).x, 1.0f, 1e-3f);
    // Pushing the crate must not slow the pusher, since contacts do not act back on a kinematic
    // body.
    EXPECT_EQ(w.velocity(pusher), glm::vec3(2, 0, 0));
    EXPECT_GT(w.position(crate).x, 1.5f) << "shoved ahead of the pusher";
}

// Gives each test a world with one trigger cube reaching from -2 to 2 on each axis. The world has
// to be declared before the zone, because the zone's initialiser creates its body in it.
class TriggerTest : public ::testing::Test {
protected:
    PhysicsWorld w;
    BodyId zone = w.createBody(triggerBox({2, 2, 2}, {0, 0, 0}, 7));

    // Gravity is off, so a ball stays where it is put or keeps to a straight line. With its radius
    // of 0.5 it touches the zone when its centre is 2.5 from the middle.
    BodyId ball(glm::vec3 at, bool kinematic = false, uint64_t user = 9) {
        BodyDef b;
        b.shape = ShapeDef::sphere(0.5f);
        b.mass = 1;
        b.kinematic = kinematic;
        b.gravity = false;
        b.position = at;
        b.userValue = user;
        return w.createBody(b);
    }
};

TEST_F(TriggerTest, ABodyPassingThroughEntersOnceStaysEveryStepAndExitsOnce) {
    BodyId b = ball({0, 0, -4});
    w.setVelocity(b, {0, 0, 2});
    Tally total;
    int stepsInside = 0;
    // Five seconds at 2 m/s take the ball from z = -4 to 6, well past the far face.
    for (int i = 0; i < 250; ++i) {
        w.step(kStep);
        Tally t = tally(w, b);
        total.enter += t.enter;
        total.stay += t.stay;
        total.exit += t.exit;
        if (t.enter) {
            EXPECT_NEAR(w.position(b).z, -2.5f, 0.05f);
            auto e = eventsOf(w, TriggerPhase::Enter).front();
            EXPECT_EQ(e.trigger, zone);
            EXPECT_EQ(e.triggerUser, 7u);
            EXPECT_EQ(e.otherUser, 9u);
        }
        if (t.exit) {
            EXPECT_NEAR(w.position(b).z, 2.5f, 0.08f) << "within Bullet's contact margin of the face";
        }
        stepsInside += t.stay;
    }
    EXPECT_EQ(total.enter, 1);
    EXPECT_EQ(total.exit, 1);
    // The ball overlaps the zone while its centre goes from -2.5 to 2.5. That is 5 m at 2 m/s, or
    // 125 steps, and two are allowed for the edges.
    EXPECT_NEAR(stepsInside, 5.0 / 2 / kStep, 2) << "a Stay for every step inside after the entry";
    EXPECT_GT(w.position(b).z, 4.0f) << "a trigger does not stop what passes through";
}

TEST_F(TriggerTest, KinematicBodiesAreSeenStaticOnesAreNot) {
    BodyId mover = ball({-4, 0, 0}, true);
    // No mass is given, so this is static. It sits in the zone from the first step and must still
    // raise no event.
    BodyDef rock = box({0.5f, 0.5f, 0.5f}, {0, 0, 0});
    w.createBody(rock);
    w.setVelocity(mover, {3, 0, 0});
    int enters = 0;
    // In 0.8 s the mover gets from -4 to -1.6. It enters at -2.5 but stops short of the rock, so
    // the two do not touch.
    for (int i = 0; i < 40; ++i) {
        w.step(kStep);
        for (auto& e : eventsOf(w, TriggerPhase::Enter)) {
            EXPECT_EQ(e.other, mover) << "only the kinematic body";
            ++enters;
        }
    }
    EXPECT_EQ(enters, 1);
}

TEST_F(TriggerTest, AFastBodyCrossingWithinOneStepEntersThenExits) {
    BodyId b = ball({-3.2f, 0, 0}, true);
    w.setVelocity(b, {300, 0, 0});  // 2 m per substep
    // The three substeps put the ball at -1.2, 0.8 and 2.8: inside twice, then out. Comparing
    // overlaps just at the ends of a step would miss the visit altogether.
    w.step(kStep);
    ASSERT_EQ(w.triggerEvents().size(), 2u);
    EXPECT_EQ(w.triggerEvents()[0].phase, TriggerPhase::Enter);
    EXPECT_EQ(w.triggerEvents()[1].phase, TriggerPhase::Exit);
}

TEST_F(TriggerTest, DestroyingOrDisablingABodyInsideReportsItsExit) {
    BodyId a = ball({0, 0, 0}, false, 1);
    BodyId b = ball({0.5f, 0, 0}, false, 2);
    w.step(kStep);
    ASSERT_EQ(eventsOf(w, TriggerPhase::Enter).size(), 2u);

    // Both changes happen between steps, so their exits are reported by the step that follows.
    w.destroyBody(a);
    w.setEnabled(b, false);
    w.step(kStep);
    auto exits = eventsOf(w, TriggerPhase::Exit);
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_EQ(exits[0].other, a);
    // The event carries the id of a body that no longer exists. Looking up its user value now
    // would give 0, so the event has to bring its own copy.
    EXPECT_FALSE(w.isValid(exits[0].other));
    EXPECT_EQ(exits[0].otherUser, 1u) << "the user value says whose body it was";
    EXPECT_EQ(exits[1].other, b);
    EXPECT_TRUE(eventsOf(w, TriggerPhase::Stay).empty());

    w.step(kStep);
    EXPECT_TRUE(w.triggerEvents().empty()) << "exactly once";
    // Coming back inside the volume counts as a fresh entry, not as a continued stay.
    w.setEnabled(b, true);
    w.step(kStep);
    EXPECT_EQ(tally(w, b).enter, 1);

    // The same holds from the other side: when the trigger goes, the one body still inside gets an
    // exit that carries the trigger's user value.
    w.destroyBody(zone);
    w.step(kStep);
    ASSERT_EQ(w.triggerEvents().size(), 1u);
    EXPECT_EQ(w.triggerEvents()[0].phase, TriggerPhase::Exit);
    EXPECT_EQ(w.triggerEvents()[0].triggerUser, 7u);
}

TEST_F(TriggerTest, EventsComeSortedByTriggerThenBody) {
    BodyId second = w.createBody(triggerBox({2, 2, 2}, {10, 0, 0}, 8));
    std::vector<BodyId> balls;
    // Created alternately in the second and the first zone, so the order of creation differs from
    // the order expected.
    for (float x : {10.5f, 0.5f, 9.5f, -0.5f}) balls.push_back(ball({x, 0, 0}));
    w.step(kStep);
    auto enters = eventsOf(w, TriggerPhase::Enter);
    ASSERT_EQ(enters.size(), 4u);
    // Strictly increasing pairs also rule out the same pair being reported twice.
    for (size_t i = 1; i < enters.size(); ++i)
        EXPECT_LT(std::tie(enters[i - 1].trigger, enters[i - 1].other), std::tie(enters[i].trigger, enters[i].other));
    EXPECT_EQ(enters[0].trigger, zone);
    EXPECT_EQ(enters[3].trigger, second);
}

TEST_F(TriggerTest, SwitchingKinematicInsideAVolumeNeitherExitsNorEnters) {
    BodyId b = ball({0, 0, 0});
    w.step(kStep);
    ASSERT_EQ(tally(w, b).enter, 1);
    // The ball rests in the middle with gravity off, so nothing but the switch itself could cause
    // an exit or an entry.
    w.setKinematic(b, true);
    w.step(kStep);
    w.setKinematic(b, false);
    w.step(kStep);
    Tally t = tally(w, b);
    EXPECT_EQ(t.enter + t.exit, 0);
    EXPECT_EQ(t.stay, 1);
}

TEST(PhysicsWorldContactTest, AFirstTouchIsReportedOnceUntilTheBodiesPart) {
    PhysicsWorld w;
    BodyId ground = w.createBody(testing::slopeGround());
    BodyDef crateDef = box({0.5f, 0.5f, 0.5f}, {0, 3, 0}, 4);
    crateDef.userValue = 5;
    BodyId crate = w.createBody(crateDef);
    w.createBody(triggerBox({3, 3, 3}, {0, 0, 0}));  // a trigger is never a contact
    int begins = 0;
    for (int i = 0; i < 150; ++i) {
        w.step(kStep);
        for (auto& c : w.contactEvents()) {
            ++begins;
            EXPECT_EQ(c.a, ground);
            EXPECT_EQ(c.b, crate);
            EXPECT_EQ(c.bUser, 5u);
            EXPECT_NEAR(c.point.y, 0, 0.05f);
            // The normal points from b to a, here down from the crate to the ground.
            EXPECT_NEAR(c.normal.y, -1, 1e-3f) << "from the crate towards the ground";
            // This is a's velocity minus b's. The ground stands still and the crate falls at about
            // 7 m/s after 2.5 m, so the result is positive.
            EXPECT_GT(c.relativeVelocity.y, 5.0f) << "the ground against the falling crate";
        }
    }
    EXPECT_EQ(begins, 1) << "resting on the ground is one touch";
    // Lifting the crate ends the touch, which allows the next landing to count.
    w.setPosition(crate, {0, 3, 0});
    for (int i = 0; i < 100; ++i) {
        w.step(kStep);
        begins += int(w.contactEvents().size());
    }
    EXPECT_EQ(begins, 2) << "landing again is a new touch";
}

TEST(PhysicsWorldRaycastTest, HitsSolidBodiesAndPassesThroughTriggers) {
    PhysicsWorld w;
    BodyId ground = w.createBody(testing::slopeGround(10));
    // The ray goes through this box before it gets to the slope, so a hit on the trigger would
    // come first.
    w.createBody(triggerBox({5, 5, 5}, {0, 0, 0}));
    auto hit = w.raycast({0, 20, 4}, {0, -20, 4});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, ground);
    // The ground rises towards +z, so at z = 4 it is 4 * tan(10°), about 0.71, high, and its
    // normal leans back towards -z.
    EXPECT_NEAR(hit->point.y, 4 * std::tan(glm::radians(10.0f)), 1e-3f);
    EXPECT_NEAR(hit->normal.z, -std::sin(glm::radians(10.0f)), 1e-3f);
    // Ends 10 m above the ground: a ray is a segment and does not look past its end.
    EXPECT_FALSE(w.raycast({0, 20, 0}, {0, 10, 0}));
}

// The engine's rays skip the broadphase tree and test each body whose box
// they cross: they must find exactly what the world's own ray test finds.
TEST(PhysicsWorldRaycastTest, RayTestBodiesFindsWhatTheWorldsRayTestFinds) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Adds a body that collides with all groups. The group matters to the rays below, which accept
    // 1 and 2. Bullet treats mass 0 as static, so inertia is worked out just for bodies with mass.
    auto add = [&](btCollisionShape* shape, btVector3 at, float mass, int group) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get(), group, -1);
    };
    add(new btStaticPlaneShape(btVector3(0.1f, 1, 0).normalized(), 0), {0, 0, 0}, 0, 2);
    add(new btBoxShape({1, 1, 1}), {3, 1, 0}, 0, 2);
    add(new btSphereShape(0.8f), {-2, 2, 3}, 0, 2);
    add(new btBoxShape({0.5f, 0.5f, 0.5f}), {0, 6, -3}, 2, 1);  // falls, so its tree box moves
    // Group 8 shares no bit with the ray mask 3. These boxes stand in the way of some rays, so a
    // method that forgot the filter would report them.
    for (int i = 0; i < 8; ++i) add(new btBoxShape({1, 1, 1}), {float(i) - 4, 1, 1}, 0, 8);  // not wanted
    // With zero as the maximum number of substeps, Bullet advances by exactly the time given.
    // After 0.4 s the falling box has dropped roughly 0.8 m.
    for (int i = 0; i < 20; ++i) world.stepSimulation(0.02f, 0);
    int hits = 0;
    // Gives 17 by 9 rays, slanted so that they cross the boxes of several bodies on their way
    // down.
    for (float x = -6; x <= 6; x += 0.75f)
        for (float z = -5; z <= 5; z += 1.25f) {
            btVector3 from(x, 9, z), to(x * 0.5f - 1, -3, z + 2);
            btCollisionWorld::ClosestRayResultCallback tree(from, to), direct(from, to);
            // Both callbacks get the same filter and the same convex test, so a difference can
            // come only from how candidate bodies are found.
            for (auto* cb : {&tree, &direct}) {
                cb->m_collisionFilterGroup = 1;
                cb->m_collisionFilterMask = 1 | 2;
                cb->m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            }
            world.rayTest(from, to, tree);
            rayTestBodies(world, from, to, direct);
            ASSERT_EQ(direct.hasHit(), tree.hasHit()) << x << " " << z;
            if (!tree.hasHit()) continue;
            ++hits;
            EXPECT_EQ(direct.m_collisionObject, tree.m_collisionObject) << x << " " << z;
            // Exact equality is fair, because both routes should end in the same narrow-phase
            // calculation on the same numbers.
            EXPECT_EQ(direct.m_closestHitFraction, tree.m_closestHitFraction) << x << " " << z;
            for (int i = 0; i < 3; ++i)  // btVector3's == compares its unset fourth float too
                EXPECT_EQ(direct.m_hitPointWorld[i], tree.m_hitPointWorld[i]) << x << " " << z;
        }
    // Guards against a grid that misses everything, where the comparisons above would hardly be
    // put to use.
    EXPECT_GT(hits, 100);
}

TEST(PhysicsWorldDeterminismTest, TheSameInputsGiveTheSameStateHash) {
    // Builds the whole scene anew on each call, so two runs share nothing but the argument.
    auto run = [](float push) {
        PhysicsWorld w;
        w.createBody(testing::slopeGround(5));
        std::vector<BodyId> crates;
        // Four columns 1 m apart, each crate 0.9 m higher than the one before. They land at
        // different times and pile up, which gives the solver many contacts to order.
        for (int i = 0; i < 12; ++i) crates.push_back(w.createBody(box({0.4f, 0.4f, 0.4f}, {float(i % 4) - 1.5f, 2.0f + float(i) * 0.9f, 0}, 3)));
        w.createBody(triggerBox({2, 2, 2}, {0, 1, 3}));
        for (int s = 0; s < 300; ++s) {
            // Pushes 0.3 m above the centre, so the crate is made to spin as well as slide.
            if (s == 40) w.applyImpulse(crates[3], {push, 0, 10}, w.position(crates[3]) + glm::vec3(0, 0.3f, 0));
            w.step(kStep);
        }
        return w.stateHash();
    };
    uint64_t first = run(2);
    EXPECT_EQ(run(2), first);
    // A push changed by 0.001 must show. Otherwise a hash that ignored the state would pass the
    // test for equality.
    EXPECT_NE(run(2.001f), first);
}

}  // namespace
}  // namespace tp
