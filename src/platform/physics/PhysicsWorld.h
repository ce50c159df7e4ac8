#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/BodyDef.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/PhysicsEvents.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace tp {

class SubstepHooks;

struct WorldDef {
    glm::vec3 gravity{0, -9.81f, 0};
    // Longest internal substep. A step is cut into equal substeps no longer
    // than this, so it always advances by exactly its own length (0.02 s: three
    // substeps of 1/150 s).
    double maxSubstep = 1.0 / 120.0;
};

struct RayHit {
    BodyId body;
    glm::vec3 point;
    glm::vec3 normal;
    float fraction;  // along the ray, 0..1
};

// The rigid-body world: bodies made from definitions and named by ids, fixed
// substeps, and trigger and contact events gathered during a step and read
// after it.
//
// Events. Triggers report Enter when a body first overlaps one, Stay at the
// end of every later step while it still does, and Exit when it leaves, is
// disabled or destroyed. A trigger sees dynamic and kinematic bodies and the
// trigger-only ones (not static bodies, not other triggers). Contacts report
// the first touch of two solid bodies; touching again after parting reports
// again. Events of a step are sorted by the ids of the pair (a pair's own
// events stay in the order they happened) and are read until the next step.
// An Exit caused by destroyBody or setEnabled(false) between steps comes with
// the next step's events; its id then reads invalid and its user value says
// whose it was.
//
// An invalid id reads as zeros and ignores writes.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // An invalid id (and a logged warning) when the definition does not validate.
    BodyId createBody(const BodyDef& def);
    void destroyBody(BodyId id);
    bool isValid(BodyId id) const;
    size_t bodyCount() const { return liveBodies_; }

    void step(double dt);
    double time() const { return time_; }
    uint64_t stepCount() const { return steps_; }

    const std::vector<TriggerEvent>& triggerEvents() const { return triggerEvents_; }
    const std::vector<ContactEvent>& contactEvents() const { return contactEvents_; }

    // Pose of the body's frame. Setting it moves the body at once (a teleport)
    // and keeps its velocity.
    glm::vec3 position(BodyId id) const;
    glm::quat rotation(BodyId id) const;
    void setPose(BodyId id, glm::vec3 position, glm::quat rotation);
    void setPosition(BodyId id, glm::vec3 position) { setPose(id, position, rotation(id)); }
    void setRotation(BodyId id, glm::quat rotation) { setPose(id, position(id), rotation); }

    // Of the centre of mass. A kinematic body moves by its velocity every substep.
    glm::vec3 velocity(BodyId id) const;
    glm::vec3 angularVelocity(BodyId id) const;
    void setVelocity(BodyId id, glm::vec3 v);
    void setAngularVelocity(BodyId id, glm::vec3 w);
    void applyImpulse(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint);

    float mass(BodyId id) const;
    bool isTrigger(BodyId id) const;
    bool kinematic(BodyId id) const;
    // A dynamic body made kinematic stops where it is; made dynamic again it
    // goes on from rest. A body of mass 0 made dynamic is static.
    void setKinematic(BodyId id, bool kinematic);
    bool isEnabled(BodyId id) const;
    // A disabled body is out of the world (no collisions, no events) until enabled.
    void setEnabled(BodyId id, bool enabled);

    uint64_t userValue(BodyId id) const;
    void setUserValue(BodyId id, uint64_t value);
    const std::string& tag(BodyId id) const;
    void setTag(BodyId id, std::string tag);

    // The nearest solid body along the segment (triggers are passed through).
    std::optional<RayHit> raycast(glm::vec3 from, glm::vec3 to) const;
    // The same, passing through one body (a camera looking past its own vehicle).
    std::optional<RayHit> raycast(glm::vec3 from, glm::vec3 to, BodyId ignore) const;

    // A ball of `radius` swept along the segment: the first solid body it
    // touches (triggers and `ignore` passed through); the fraction is where
    // the ball's centre stops.
    std::optional<RayHit> sphereCast(glm::vec3 from, glm::vec3 to, float radius, BodyId ignore = {}) const;
    // A solid body (not `ignore`) within `radius` of the point.
    bool touchesSolid(glm::vec3 point, float radius, BodyId ignore = {}) const;

    // Bit-exact digest of every body's pose and velocity, for determinism checks.
    uint64_t stateHash() const;

    // For what rides along the substeps (vehicle controllers).
    // The filter of a ray that solid bodies stop and triggers let through.
    static const int kSolidRayGroup, kSolidRayMask;
    btDiscreteDynamicsWorld& bulletWorld();
    // The bodies a solid ray may hit, in the world's order.
    const std::vector<btCollisionObject*>& rayTargets() const { return rayTargets_; }
    // Moves a kinematic body for the next substep's collision tests.
    void placeKinematic(BodyId id, glm::vec3 position, glm::quat rotation);
    btRigidBody* bulletBody(BodyId id);
    void attach(SubstepHooks* rider);
    void detach(SubstepHooks* rider);

private:
    struct Impl;
    struct Body;

    Body* find(BodyId id);
    const Body* find(BodyId id) const;
    void addToWorld(Body& b);
    void removeFromWorld(Body& b);
    void dropPairsOf(uint32_t index);
    void preSubstep(double h);
    void forgetTriggerPoints();
    void postSubstep();
    void collectPairs();

    void refreshMovers();
    void refreshRayTargets();

    std::unique_ptr<Impl> impl_;
    std::vector<Body> bodies_;
    std::vector<uint32_t> freeSlots_;
    size_t liveBodies_ = 0;
    std::vector<SubstepHooks*> riders_;

    struct TriggerPair {
        uint64_t key;  // trigger index << 32 | other index
        BodyId trigger, other;
        uint64_t enteredStep;
    };
    struct ContactPair {
        uint64_t key;  // lower index << 32 | higher index
    };
    std::vector<TriggerPair> triggerPairs_;  // sorted by key
    std::vector<ContactPair> contactPairs_;  // sorted by key
    std::vector<TriggerPair> nextTriggerPairs_;
    std::vector<ContactPair> nextContactPairs_;
    std::vector<uint32_t> movers_;  // dynamic and kinematic bodies in the world
    bool moversDirty_ = true;
    std::vector<btCollisionObject*> rayTargets_;
    std::vector<TriggerEvent> triggerEvents_;
    std::vector<ContactEvent> contactEvents_;
    std::vector<TriggerEvent> pendingExits_;

    WorldDef def_;
    double time_ = 0;
    uint64_t steps_ = 0;
};

}  // namespace tp
