/*
 * Builds the physics scene the tests share: a runtime with a physics system added, builders for
 * ground, trigger boxes and balls, and two components that record what physics reports to them. A
 * test creates objects, attaches a probe or counter, calls run() to advance frames, then reads
 * what was recorded. The types are registered and the system is added in SetUp, so both are in
 * place before a test creates its first object.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/RuntimeFixture.h"
#include "platform/Collision.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Body.h"
#include "platform/physics/SphereCollider.h"

namespace tp::testing {

// Writes down every trigger and contact call it gets, as "Enter:<name of the
// other collider's object>", "Collision:<tag>".
class EventProbe : public Component {
public:
    std::vector<std::string> events;
    // Stays are counted apart from events, so a test can compare the whole event list however many
    // steps a body spent inside.
    int stays = 0;
    void onTriggerEntered(Collider& other) override { events.push_back("Enter:" + other.object().name); }
    void onTriggerStayed(Collider&) override { ++stays; }
    void onTriggerLeft(Collider& other) override { events.push_back("Exit:" + other.object().name); }
    void onContact(const Collision& c) override { events.push_back("Collision:" + c.tag); }
    int count(const std::string& e) const { return int(std::count(events.begin(), events.end(), e)); }
};

// Counts "Wheel" colliders inside, as the parking area does.
class WheelCounter : public Component {
public:
    int inside = 0;
    // The comparison adds 1 or 0, so colliders with other tags leave the count alone.
    void onTriggerEntered(Collider& other) override { inside += other.object().tag == "Wheel"; }
    void onTriggerLeft(Collider& other) override { inside -= other.object().tag == "Wheel"; }
};

class PhysicsComponentTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        registerPhysicsTypes();
        physics = std::make_shared<PhysicsSystem>();
        rt->services().addSystem(physics);
    }

    // Frames of 1/60 s: 50 fixed steps a second.
    void run(double seconds) { rt->runFrames(int(seconds * 60 + 0.5)); }

    Object& ground(Vec3 size = Vec3(200, 1, 200), Quat rotation = Quat(1, 0, 0, 0)) {
        auto& g = rt->world().createObject("Ground");
        g.tag = "Ground";
        g.transform().localRotation = rotation;
        auto& box = g.attach<BoxCollider>();
        box.size = size;
        // Lowers the box by half its thickness so its top face passes through the object's origin:
        // a height of 1 puts the centre at -0.5 and the top at 0, also when the ground is tilted.
        box.center = Vec3(0, -size.y / 2, 0);
        return g;
    }

    Object& triggerBox(const std::string& name, Vec3 position, Vec3 size) {
        auto& t = rt->world().createObject(name);
        t.tag = name;
        t.transform().localPosition = position;
        auto& box = t.attach<BoxCollider>();
        box.isTrigger = true;
        box.size = size;
        return t;
    }

    Object& ball(const std::string& name, Vec3 position, float radius = 0.5f) {
        auto& b = rt->world().createObject(name);
        b.tag = name;
        b.transform().localPosition = position;
        b.attach<Body>().mass = 10;
        b.attach<SphereCollider>().radius = radius;
        return b;
    }

    std::shared_ptr<PhysicsSystem> physics;
};

}  // namespace tp::testing
