#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/EngineSystem.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace tp {

class Collider;
class Object;
class RaycastVehicle;
class Body;
class VehicleController;

// The bridge between the scene's physics components and the PhysicsWorld.
//
// Bodies follow the scene: one body per shown object with a Body (the
// solid colliders on it and on its children, down to the next Body, form
// a compound), one static body per shown object with solid colliders and no
// Body above it, one body per trigger collider, a static heightfield per
// Terrain, and a RaycastVehicle per VehicleController. They are matched to the
// scene at the start of every fixed step; a hidden or destroyed object's
// bodies go then, and the triggers it was in report Exit with that step.
//
// The whole scene is walked only when objects or components came or went or
// were shown or hidden; otherwise only the objects that have bodies are looked
// at again.
//
// Each fixed step: match the scene, push what game code changed (teleports,
// kinematic, velocity, vehicle inputs), step the world, write poses and
// velocities back, then call onTriggerEntered/Stay/Exit and onContact in
// the world's order. A trigger event goes to the components on the trigger's
// object and on the other collider's object and its body's object, once per
// object; each is handed the collider on the far side. Only shown, enabled
// components are called; an event whose collider no longer exists is dropped.
class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(const WorldDef& def = {});
    ~PhysicsSystem() override;

    void fixedStep(Runtime& rt, double dt) override;
    void sceneUnloading(Runtime& rt) override;

    // Matches the bodies to the scene now (fixedStep does it first anyway).
    void sync(Runtime& rt);

    PhysicsWorld& world() { return world_; }
    const PhysicsWorld& world() const { return world_; }

    // The body of a Body (a vehicle's chassis), or an invalid id.
    BodyId bodyOf(const Body& body) const;
    // The body that carries a collider, or an invalid id.
    BodyId bodyOf(const Collider& collider) const;
    // For the duration of a call only.
    RaycastVehicle* vehicleOf(const VehicleController& controller);
    // The collider a body stands for in events; null when it has none.
    Collider* colliderOf(BodyId id) const;

    std::optional<RayHit> raycast(Vec3 from, Vec3 to) const { return world_.raycast(from, to); }

    static PhysicsSystem* find(Runtime& rt);

private:
    enum class Kind { Dynamic, Static, Mesh, Trigger, Terrain, Vehicle };

    // What an event needs to know about a body, kept past the body's end so
    // the Exit it causes can still be delivered.
    struct BodyLink {
        std::weak_ptr<Collider> collider;
        std::weak_ptr<Object> bodyObject;  // the object whose frame the body has
    };

    struct Record {
        Kind kind = Kind::Static;
        const void* key = nullptr;
        uint64_t seq = 0;
        // Read every step for every body: handles that take no share of their targets.
        Ref<const void> owner;  // what the record exists for
        Ref<Object> object;     // the body's frame
        Ref<Body> rigidbody;
        Ref<VehicleController> controller;
        std::vector<BodyId> ids;  // the main body first; a vehicle's wheel proxies after
        std::unique_ptr<RaycastVehicle> vehicle;
        uint64_t fingerprint = 0;
        uint64_t seen = 0;
        Vec3 lastPosition{0.0f};
        Quat lastRotation{1, 0, 0, 0};
    };

    struct Wanted;
    struct Found;
    struct Scan;

    // True (and marked seen) when the body for `key` is already as wanted.
    bool current(const void* key, Kind kind, uint64_t fingerprint, const Object& object);
    Record* recordFor(const void* key);
    const Record* recordFor(const void* key) const;
    void drop(uint64_t seq);
    void want(const Wanted& w);
    void build(Record& r, const Wanted& w);
    void retire(Record& r);
    void followObject(Record& r);
    void pushDynamic(Record& r);
    void pushVehicle(Record& r);
    void writeBack(Record& r);
    void deliverEvents();
    void forgetStale();
    void link(BodyId id, const std::shared_ptr<Collider>& collider, const std::shared_ptr<Object>& bodyObject);

    void collectObject(Object& o, const Found& found);
    void collectDynamic(Object& o, Body& rb);
    void collectVehicle(Object& o, Body& rb, VehicleController& vc);

    PhysicsWorld world_;
    // In creation order, so every pass over them (and the ids that bodies
    // get) is the same from run to run.
    std::map<uint64_t, Record> records_;
    std::unordered_map<const void*, Record*> byKey_;
    // The objects the quiet pass looks at, each once in the records' order;
    // rebuilt when records come or go.
    std::vector<Object*> syncList_, syncSorted_;
    std::vector<uint8_t> syncTaken_;
    uint64_t recordsVersion_ = 0, syncListVersion_ = ~0ull;
    uint64_t nextSeq_ = 1;
    std::unordered_map<BodyId, BodyLink> links_;
    std::vector<BodyId> stale_;  // links to drop once their last events are out
    std::vector<const void*> warned_;
    std::unique_ptr<Scan> scan_;
    uint64_t pass_ = 0;
    uint64_t structureVersion_ = ~0ull;
};

}  // namespace tp
