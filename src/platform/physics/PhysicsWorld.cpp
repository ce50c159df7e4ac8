/*
 * Runs a Bullet rigid-body world behind generation-checked handles and turns Bullet's contact
 * manifolds into trigger and contact events. A step is cut into equal substeps: before each,
 * velocities are saved and moving kinematic bodies advanced; after each, the manifolds are matched
 * against the pairs already known. Each body's slot index is stored in its Bullet body, which is
 * how manifolds and ray hits lead back to the slot. The collision groups picked when a body enters
 * the world decide both its pairs and whether rays see it, so a change of role takes it out and
 * back in.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/Hash.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletRay.h"
#include "platform/physics/SubstepHooks.h"

namespace tp {

namespace {

// Collision groups: who may pair with whom is decided in the broadphase, so
// static ground never pairs with the triggers lying on it.
enum : int {
    // Each group is one bit so that masks can be or-ed together. Bullet pairs two bodies only if
    // each one's group is in the other's mask.
    kDynamicGroup = 1,
    kStaticGroup = 2,
    kKinematicGroup = 4,
    kTriggerGroup = 8,
    kTriggerOnlyGroup = 16,
};

// A pair counts as touching from the first point at or below this distance,
// and as parted only when Bullet drops its last point (beyond its breaking
// threshold), so resting bodies do not flicker in and out.
constexpr btScalar kTouchDistance = 0;

// The first index fills the high half, so keys sort by first index, then second: (1, 2) gives
// 0x100000002. The merge in collectPairs relies on this order.
uint64_t pairKey(uint32_t a, uint32_t b) { return uint64_t(a) << 32 | b; }

bool nearlyIdentity(const btTransform& t) {
    // The origin limit is a squared length, so 1e-12 allows an offset of one millionth. A
    // quaternion and its negative mean the same turn, hence the inner abs on w.
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(t.getRotation().w()) - 1) < 1e-7f;
}

std::unique_ptr<btCollisionShape> makeConvex(const ShapeDef& s) {
    switch (s.type) {
        case ShapeType::Sphere: return std::make_unique<btSphereShape>(s.radius);
        // Bullet measures capsule height between the centres of the two caps, along Y: radius 0.5
        // and height 1 stand 2 tall.
        case ShapeType::Capsule: return std::make_unique<btCapsuleShape>(s.radius, s.height);
        // Any type without a case above becomes a box, so a new convex type needs its own case
        // here.
        default: return std::make_unique<btBoxShape>(toBt(s.halfExtents));
    }
}

// The running hash is passed back in as the start value, so calls chain and their order counts.
void fnv(uint64_t& h, const void* data, size_t n) { h = hash::fnv64(data, n, h); }

void fnvVector(uint64_t& h, const btVector3& v) {
    // Only x, y and z are copied, because btVector3 carries a fourth component that is not part of
    // the value.
    float f[3] = {float(v.x()), float(v.y()), float(v.z())};
    fnv(h, f, sizeof f);
}

// Bullet works out every moved kinematic body's velocity from its last
// move, before each substep, for the contacts it takes part in. Triggers and
// the wheel proxies take part in none, and their velocity is read nowhere.
class SteppedWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            // hasContactResponse is false for bodies flagged CF_NO_CONTACT_RESPONSE, which
            // createBody sets on triggers and trigger-only bodies.
            if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject() && body->hasContactResponse())
                body->saveKinematicState(timeStep);
        }
    }
};

}  // namespace

// Members are built top to bottom and destroyed in reverse. The world points at everything
// declared above it, so it has to stay below them.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppedWorld world{&dispatcher, &broadphase, &solver, &config};

    struct PairSample {
        uint64_t key;
        uint32_t a, b;  // trigger and other, or lower and higher index
        bool trigger;
        btScalar distance;
        btVector3 point, normal;  // contacts: deepest point, normal from b towards a
    };
    // Used only while collectPairs runs, and kept between substeps to reuse its storage.
    std::vector<PairSample> samples;
};

// One slot of bodies_. Destroying a body leaves the slot in place for reuse, and the generation
// tells old handles from new ones. Bullet only points at the shape, its parts and the mesh or
// height data, so the slot owns them for as long as the Bullet body exists.
struct PhysicsWorld::Body {
    uint32_t generation = 1;
    bool alive = false;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<float> heights;
    std::vector<btScalar> vertices;
    std::vector<int> indices;

    btTransform toBullet = btTransform::getIdentity();  // body frame -> Bullet's origin
    btTransform fromBullet = btTransform::getIdentity();
    // Mass and inertia are kept while the body is kinematic, when Bullet itself is given zero, so
    // that setKinematic can restore them.
    float mass = 0;
    btVector3 inertia{0, 0, 0};
    bool kinematic = false, trigger = false, triggerOnly = false, concave = false;
    bool gravity = true, allowSleep = true, enabled = true, inWorld = false;
    // The commanded velocities of a kinematic body. Bullet's own values for it are derived from
    // its last move and would lag behind these.
    glm::vec3 kinematicVelocity{0.0f}, kinematicSpin{0.0f};
    btVector3 lastVelocity{0, 0, 0}, lastSpin{0, 0, 0};  // at the start of the substep
    uint64_t user = 0;
    std::string tag;

    // False while kinematic, even with a mass set, and false for heightfields and meshes, whose
    // mass createBody forces to zero.
    bool dynamic() const { return !kinematic && mass > 0; }
    BodyId id(uint32_t index) const { return {index, generation}; }
};

PhysicsWorld::PhysicsWorld(const WorldDef& def) : impl_(std::make_unique<Impl>()), def_(def) {
    // Written as a negated comparison so that NaN falls back to 1/120 as well as zero and negative
    // values.
    if (!(def_.maxSubstep > 0)) def_.maxSubstep = 1.0 / 120.0;
    impl_->world.setGravity(toBt(def_.gravity));
    // Bodies that do not move keep their bounds; anything moved from outside
    // (setPose) refreshes its own.
    impl_->world.setForceUpdateAllAabbs(false);
    // The last argument picks Bullet's slot before the substep (true) or after it (false). Both
    // slots share one user pointer, so both registrations must pass this, and the object must keep
    // its address.
    impl_->world.setInternalTickCallback(
        [](btDynamicsWorld* w, btScalar h) { static_cast<PhysicsWorld*>(w->getWorldUserInfo())->preSubstep(h); }, this,
        true);
    impl_->world.setInternalTickCallback(
        [](btDynamicsWorld* w, btScalar) { static_cast<PhysicsWorld*>(w->getWorldUserInfo())->postSubstep(); }, this,
        false);
}

PhysicsWorld::~PhysicsWorld() {
    // Loops over a copy, so that a rider calling detach from worldGone cannot upset the iteration.
    for (SubstepHooks* r : std::vector<SubstepHooks*>(riders_)) r->worldGone();
    // Bullet's world destructor still touches the objects left in it, so they are taken out while
    // both sides exist.
    for (auto& b : bodies_)
        if (b.inWorld) impl_->world.removeRigidBody(b.rb.get());
}

// Returns null when the index is out of range, the slot is free, or it has been reused. A handle
// of generation 1 stops matching once destroyBody has raised the slot to 2.
PhysicsWorld::Body* PhysicsWorld::find(BodyId id) {
    if (id.index >= bodies_.size()) return nullptr;
    Body& b = bodies_[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}

const PhysicsWorld::Body* PhysicsWorld::find(BodyId id) const { return const_cast<PhysicsWorld*>(this)->find(id); }

bool PhysicsWorld::isValid(BodyId id) const { return find(id) != nullptr; }

// Builds the shape, then the Bullet body, then its flags and velocity, and adds it to the world
// last. A definition that fails validation is logged and gives a default BodyId before any slot is
// taken.
BodyId PhysicsWorld::createBody(const BodyDef& def) {
    if (auto error = def.validate()) {
        Log::warning("physics body" + (def.tag.empty() ? std::string() : " \"" + def.tag + "\"") + ": " + *error);
        return {};
    }
    uint32_t index;
    if (!freeSlots_.empty()) {
        // The slot freed last is reused first. Its generation was already raised by destroyBody,
        // but the other fields may hold old values, so they are all set again below.
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = uint32_t(bodies_.size());
        bodies_.emplace_back();
    }
    Body& b = bodies_[index];
    const ShapeDef& s = def.shape;
    b.concave = s.type == ShapeType::Heightfield || s.type == ShapeType::Mesh;
    // Bullet's heightfield and triangle mesh shapes cannot be used for freely moving bodies, so a
    // mass given with one is dropped.
    b.mass = b.concave ? 0.0f : def.mass;
    b.kinematic = def.kinematic;
    b.trigger = def.trigger;
    b.triggerOnly = def.triggerOnly;
    b.gravity = def.gravity;
    b.allowSleep = def.allowSleep;
    b.enabled = true;
    b.user = def.userValue;
    b.tag = def.tag;

    btTransform place = toBt(s.center, glm::normalize(s.rotation));
    std::unique_ptr<btCollisionShape> shape;
    if (s.type == ShapeType::Heightfield) {
        // Bullet keeps a pointer to the samples instead of copying them, so the shape must be
        // built on the slot's own copy.
        b.heights = s.heights;
        // The range also sets the shift below: heights from 2 to 10 lift the shape by 6, so a
        // sample of 2, which Bullet places at -4, ends up at 2 again.
        auto [lo, hi] = std::minmax_element(b.heights.begin(), b.heights.end());
        auto hf = std::make_unique<btHeightfieldTerrainShape>(s.samplesX, s.samplesZ, b.heights.data(), *lo, *hi, 1, false);
        hf->setLocalScaling(btVector3(s.cellSize, 1, s.cellSize));
        // Precomputes height bounds for blocks of cells to speed up rays. It reads the samples and
        // scaling as they are now, so it comes after both.
        hf->buildAccelerator();
        // Bullet centres the field on the middle of its height range.
        place = place * btTransform(btQuaternion::getIdentity(), btVector3(0, (*lo + *hi) * 0.5f, 0));
        shape = std::move(hf);
    } else if (s.type == ShapeType::Mesh) {
        for (auto& v : s.vertices) b.vertices.insert(b.vertices.end(), {v.x, v.y, v.z});
        for (uint32_t i : s.indices) b.indices.push_back(int(i));
        // The array stores the raw pointers, so vertices and indices must be complete by now; a
        // later push_back could move their storage.
        b.mesh = std::make_unique<btTriangleIndexVertexArray>(int(b.indices.size() / 3), b.indices.data(), int(3 * sizeof(int)),
                                                              int(s.vertices.size()), b.vertices.data(), int(3 * sizeof(btScalar)));
        shape = std::make_unique<btBvhTriangleMeshShape>(b.mesh.get(), true);
    } else if (s.type != ShapeType::Compound) {
        shape = makeConvex(s);
    }

    // A body that can move freely has Bullet's origin at its centre of mass;
    // the shape is shifted to match. Others keep Bullet's origin on the shape.
    const bool movable = b.mass > 0;
    // With a centre of mass at (0, 0.5, 0) and a shape centred at (0, 1, 0), both unrotated,
    // toBullet moves up 0.5 and the shape sits another 0.5 above Bullet's origin.
    b.toBullet = movable ? btTransform(btQuaternion::getIdentity(), toBt(def.centerOfMass)) : place;
    btTransform shapeInBullet = b.toBullet.inverse() * place;
    // For a body that is not movable the product is the identity but for rounding, so heightfields
    // and meshes go to Bullet unwrapped. A movable body needs the compound once its shape is
    // turned or off the centre of mass.
    if (s.type == ShapeType::Compound || !nearlyIdentity(shapeInBullet)) {
        auto compound = std::make_unique<btCompoundShape>(true, int(std::max<size_t>(1, s.children.size())));
        if (s.type == ShapeType::Compound) {
            for (auto& c : s.children) {
                // The compound does not own its children. parts does, and as it holds pointers its
                // growth leaves the shapes where they are.
                b.parts.push_back(makeConvex(c));
                compound->addChildShape(shapeInBullet * toBt(c.center, glm::normalize(c.rotation)), b.parts.back().get());
            }
        } else {
            b.parts.push_back(std::move(shape));
            compound->addChildShape(shapeInBullet, b.parts.back().get());
        }
        shape = std::move(compound);
    }
    b.shape = std::move(shape);
    b.fromBullet = b.toBullet.inverse();
    b.inertia = btVector3(0, 0, 0);
    // Done for a body that starts kinematic too, so that its inertia is ready if setKinematic
    // later frees it.
    if (movable) b.shape->calculateLocalInertia(b.mass, b.inertia);

    // Zero mass makes Bullet mark the body static; for a kinematic body that flag is swapped
    // further down.
    const bool frozen = b.kinematic || !movable;
    btRigidBody::btRigidBodyConstructionInfo info(frozen ? 0 : b.mass, nullptr, b.shape.get(), frozen ? btVector3(0, 0, 0) : b.inertia);
    // World pose of Bullet's origin, not of the body. position and rotation undo the offset with
    // fromBullet.
    info.m_startWorldTransform = toBt(def.position, glm::normalize(def.rotation)) * b.toBullet;
    info.m_friction = def.friction;
    info.m_restitution = def.restitution;
    info.m_linearDamping = def.linearDamping;
    info.m_angularDamping = def.angularDamping;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(int(index));
    int flags = b.rb->getCollisionFlags();
    if (b.kinematic) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    // Contacts are still found and kept in manifolds, where collectPairs reads them, but the
    // solver does not push on them.
    if (b.trigger || b.triggerOnly) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.rb->setCollisionFlags(flags);
    // Without this flag Bullet would hand the body the world's gravity each time it is added.
    if (!b.gravity) b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.kinematicVelocity = b.kinematic ? def.velocity : glm::vec3(0.0f);
    b.kinematicSpin = b.kinematic ? def.angularVelocity : glm::vec3(0.0f);
    if (b.dynamic()) {
        b.rb->setLinearVelocity(toBt(def.velocity));
        b.rb->setAngularVelocity(toBt(def.angularVelocity));
    }
    b.alive = true;
    ++liveBodies_;
    addToWorld(b);
    return b.id(index);
}

// Does nothing for a body that is already in or is disabled, so setKinematic and setEnabled can
// call it freely.
void PhysicsWorld::addToWorld(Body& b) {
    if (b.inWorld || !b.enabled) return;
    int group, mask;
    // The first match wins, so a kinematic trigger is filed as a trigger. A trigger has group 8
    // and mask 1 + 4 + 16 = 21, static ground has group 2 and mask 1; neither mask holds the
    // other's group, so they never pair.
    if (b.trigger) {
        group = kTriggerGroup;
        mask = kDynamicGroup | kKinematicGroup | kTriggerOnlyGroup;
    } else if (b.triggerOnly) {
        group = kTriggerOnlyGroup;
        mask = kTriggerGroup;
    } else if (b.kinematic) {
        group = kKinematicGroup;
        // Kinematic bodies leave out static and other kinematic ones, since neither side of such a
        // pair could be pushed.
        mask = kDynamicGroup | kTriggerGroup;
    } else if (b.mass > 0) {
        group = kDynamicGroup;
        mask = kDynamicGroup | kStaticGroup | kKinematicGroup | kTriggerGroup;
    } else {
        group = kStaticGroup;
        mask = kDynamicGroup;
    }
    // This call creates the broadphase proxy holding group and mask, which refreshRayTargets
    // reads, so the refresh has to come after it.
    impl_->world.addRigidBody(b.rb.get(), group, mask);
    moversDirty_ = true;
    refreshRayTargets();
    if (!b.gravity) b.rb->setGravity(btVector3(0, 0, 0));
    // Bullet does not test a pair while both bodies sleep, so these stay awake. The state is
    // forced because setActivationState has no effect on a body in DISABLE_DEACTIVATION, which one
    // that was kinematic until now still has.
    if (b.kinematic || b.triggerOnly || (b.dynamic() && !b.allowSleep))
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
    else if (b.dynamic())
        b.rb->forceActivationState(ACTIVE_TAG);
    b.inWorld = true;
}

// Leaves the known pairs alone. destroyBody and setEnabled also call dropPairsOf, while
// setKinematic keeps the pairs on purpose.
void PhysicsWorld::removeFromWorld(Body& b) {
    if (!b.inWorld) return;
    impl_->world.removeRigidBody(b.rb.get());
    b.inWorld = false;
    moversDirty_ = true;
    refreshRayTargets();
}

// Forgets each pair the slot takes part in. Trigger pairs queue an Exit for the next step; contact
// pairs end without an event.
void PhysicsWorld::dropPairsOf(uint32_t index) {
    auto involves = [index](uint64_t key) { return uint32_t(key >> 32) == index || uint32_t(key) == index; };
    for (auto& p : triggerPairs_) {
        if (!involves(p.key)) continue;
        // User values are read now, because the slot may belong to another body by the time the
        // event is delivered.
        pendingExits_.push_back({TriggerPhase::Exit, p.trigger, p.other, bodies_[p.trigger.index].user, bodies_[p.other.index].user});
    }
    // erase_if keeps the remaining order, so both lists stay sorted by key as collectPairs needs.
    std::erase_if(triggerPairs_, [&](const TriggerPair& p) { return involves(p.key); });
    std::erase_if(contactPairs_, [&](const ContactPair& p) { return involves(p.key); });
}

void PhysicsWorld::destroyBody(BodyId id) {
    Body* b = find(id);
    if (!b) return;
    // The order counts: first out of the Bullet world, then the Bullet body goes before its shape,
    // and the shape before the arrays it points at.
    removeFromWorld(*b);
    dropPairsOf(id.index);
    b->rb.reset();
    b->shape.reset();
    b->parts.clear();
    b->mesh.reset();
    b->heights.clear();
    b->vertices.clear();
    b->indices.clear();
    b->tag.clear();
    b->alive = false;
    // Skips 0 on wraparound, so no handle made from a slot carries generation 0.
    if (++b->generation == 0) b->generation = 1;
    freeSlots_.push_back(id.index);
    --liveBodies_;
}

// Events from all substeps gather in the two lists, which hold until the next call. With dt at
// zero or below nothing moves, but queued exits and Stay events are still reported and the step is
// counted.
void PhysicsWorld::step(double dt) {
    triggerEvents_.clear();
    contactEvents_.clear();
    // Delivers the exits queued since the last step. The list was just cleared, so the swap also
    // empties the queue.
    triggerEvents_.swap(pendingExits_);
    if (dt > 0) {
        // Rounds up to keep substeps within the limit: at 1/120, a dt of 0.02 gives 2.4, so 3
        // substeps of 1/150. The 1e-9 stops a quotient a hair above 2 from becoming 3.
        int n = std::max(1, int(std::ceil(dt / def_.maxSubstep - 1e-9)));
        double h = dt / n;
        // With a maximum of 0 substeps Bullet takes the given time as one step of that length and
        // carries no remainder over.
        for (int i = 0; i < n; ++i) impl_->world.stepSimulation(btScalar(h), 0, btScalar(h));
    }
    for (auto& p : triggerPairs_)
        if (p.enteredStep != steps_)
            triggerEvents_.push_back({TriggerPhase::Stay, p.trigger, p.other, bodies_[p.trigger.index].user, bodies_[p.other.index].user});
    // Stable, so an Exit and a later Enter of the same pair within one step keep the order they
    // happened in.
    std::stable_sort(triggerEvents_.begin(), triggerEvents_.end(), [](const TriggerEvent& x, const TriggerEvent& y) {
        return std::tie(x.trigger, x.other) < std::tie(y.trigger, y.other);
    });
    std::stable_sort(contactEvents_.begin(), contactEvents_.end(),
                     [](const ContactEvent& x, const ContactEvent& y) { return std::tie(x.a, x.b) < std::tie(y.a, y.b); });
    time_ += std::max(dt, 0.0);
    ++steps_;
}

// Rebuilt at most once per substep, however many bodies came or went. Going by slot index keeps
// the update order independent of the order in which bodies were added to Bullet.
void PhysicsWorld::refreshMovers() {
    movers_.clear();
    for (uint32_t i = 0; i < bodies_.size(); ++i) {
        const Body& b = bodies_[i];
        if (b.alive && b.inWorld && (b.mass > 0 || b.kinematic)) movers_.push_back(i);
    }
    moversDirty_ = false;
}

void PhysicsWorld::preSubstep(double h) {
    forgetTriggerPoints();
    if (moversDirty_) refreshMovers();
    for (uint32_t i : movers_) {
        Body& b = bodies_[i];
        // Saved before the solver changes them. collectPairs runs after the solver, when the speed
        // of an impact is already gone.
        b.lastVelocity = b.rb->getLinearVelocity();
        b.lastSpin = b.rb->getAngularVelocity();
        if (b.kinematic && (b.kinematicVelocity != glm::vec3(0.0f) || b.kinematicSpin != glm::vec3(0.0f))) {
            btTransform next;
            btTransformUtil::integrateTransform(b.rb->getWorldTransform(), toBt(b.kinematicVelocity), toBt(b.kinematicSpin),
                                                btScalar(h), next);
            // Bullet's interpolation pose is left behind on purpose: the next saveKinematicState
            // derives the body's velocity from the gap between the two.
            b.rb->setWorldTransform(next);
        }
    }
    // Riders run after the kinematic bodies have moved, so they see this substep's poses.
    for (SubstepHooks* r : riders_) r->beforeSubstep(h);
}

// Bullet keeps a manifold's deepest points while a body slides along their
// normal, so a body that went in through one face would still seem inside
// after leaving through the other. Trigger pairs therefore start each
// substep without points and hold only what this substep's test finds.
// Pairs Bullet will not test this substep (both bodies asleep) keep theirs.
void PhysicsWorld::forgetTriggerPoints() {
    btDispatcher* dispatcher = impl_->world.getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject *a = m->getBody0(), *b = m->getBody1();
        // Manifolds between solid bodies are left alone, since the solver starts from the impulses
        // stored in their points.
        if (!bodies_[size_t(a->getUserIndex())].trigger && !bodies_[size_t(b->getUserIndex())].trigger) continue;
        // Empties the manifold without releasing it. If the coming test finds nothing,
        // collectPairs sees no points and the pair exits.
        if (a->isActive() || b->isActive()) m->clearManifold();
    }
}

void PhysicsWorld::postSubstep() {
    for (SubstepHooks* r : riders_) r->afterSubstep();
    collectPairs();
}

// Reads this substep's manifolds into per-pair samples, then walks them
// against the pairs already known: new overlaps enter or begin, vanished
// ones exit or part.
void PhysicsWorld::collectPairs() {
    auto& samples = impl_->samples;
    samples.clear();
    btDispatcher* dispatcher = impl_->world.getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // A manifold can outlive its points, for instance while only the bounds of two bodies
        // overlap.
        if (points == 0) continue;
        auto ia = uint32_t(m->getBody0()->getUserIndex()), ib = uint32_t(m->getBody1()->getUserIndex());
        const Body &A = bodies_[ia], &B = bodies_[ib];
        Impl::PairSample s{};
        if (A.trigger || B.trigger) {
            if (A.trigger && B.trigger) continue;
            s.trigger = true;
            // Bullet may list the two bodies in either order. Putting the trigger first, or the
            // lower index for contacts, gives a pair the same key in each substep.
            s.a = A.trigger ? ia : ib;
            s.b = A.trigger ? ib : ia;
        } else {
            if (A.triggerOnly || B.triggerOnly) continue;
            s.a = std::min(ia, ib);
            s.b = std::max(ia, ib);
        }
        s.key = pairKey(s.a, s.b);
        s.distance = BT_LARGE_FLOAT;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Distances are negative inside a shape, so the smallest is the deepest: -0.02 wins
            // over 0.01.
            if (pt.getDistance() >= s.distance) continue;
            s.distance = pt.getDistance();
            s.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            // Bullet's normal points from body1 towards body0.
            s.normal = ia == s.a ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
        }
        samples.push_back(s);
    }
    // Should a pair appear in several manifolds, its deepest sample comes first and is the one
    // unique keeps.
    std::sort(samples.begin(), samples.end(), [](const Impl::PairSample& x, const Impl::PairSample& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    samples.erase(std::unique(samples.begin(), samples.end(), [](auto& x, auto& y) { return x.key == y.key; }), samples.end());

    auto& triggers = nextTriggerPairs_;
    auto& contacts = nextContactPairs_;
    triggers.clear();
    contacts.clear();
    // Samples and known pairs are both sorted by key, so one pass with a cursor into each known
    // list is enough. With known trigger keys 3, 5, 8 and samples 5, 9: 3 exits, 5 is kept, 8
    // exits, and 9 enters if it touches.
    size_t ti = 0, ci = 0;
    for (const auto& s : samples) {
        if (s.trigger) {
            for (; ti < triggerPairs_.size() && triggerPairs_[ti].key < s.key; ++ti) {
                const auto& p = triggerPairs_[ti];
                triggerEvents_.push_back({TriggerPhase::Exit, p.trigger, p.other, bodies_[p.trigger.index].user, bodies_[p.other.index].user});
            }
            if (ti < triggerPairs_.size() && triggerPairs_[ti].key == s.key) {
                // The old entry is carried over whole, so enteredStep still names the step of the
                // first touch.
                triggers.push_back(triggerPairs_[ti++]);
            } else if (s.distance <= kTouchDistance) {
                BodyId t = bodies_[s.a].id(s.a), o = bodies_[s.b].id(s.b);
                triggers.push_back({s.key, t, o, steps_});
                triggerEvents_.push_back({TriggerPhase::Enter, t, o, bodies_[s.a].user, bodies_[s.b].user});
            }
        } else {
            // Contacts that have ended are passed over without an event.
            for (; ci < contactPairs_.size() && contactPairs_[ci].key < s.key; ++ci) {}
            if (ci < contactPairs_.size() && contactPairs_[ci].key == s.key) {
                contacts.push_back(contactPairs_[ci++]);
            } else if (s.distance <= kTouchDistance) {
                contacts.push_back({s.key});
                const Body &A = bodies_[s.a], &B = bodies_[s.b];
                // Velocity of each body at the contact point, from the values saved before the
                // solver ran. A body dropping straight onto static ground at 5 counts with 5,
                // although the solver may have stopped it by now.
                btVector3 va = A.lastVelocity + A.lastSpin.cross(s.point - A.rb->getCenterOfMassPosition());
                btVector3 vb = B.lastVelocity + B.lastSpin.cross(s.point - B.rb->getCenterOfMassPosition());
                contactEvents_.push_back({A.id(s.a), B.id(s.b), A.user, B.user, toGlm(s.point), toGlm(s.normal), toGlm(va - vb)});
            }
        }
    }
    // Known trigger pairs beyond the last sample have vanished as well. Leftover contacts need no
    // loop, as the swap below drops them.
    for (; ti < triggerPairs_.size(); ++ti) {
        const auto& p = triggerPairs_[ti];
        triggerEvents_.push_back({TriggerPhase::Exit, p.trigger, p.other, bodies_[p.trigger.index].user, bodies_[p.other.index].user});
    }
    // The new lists were filled in sample order and so are sorted by key for the next substep. The
    // old storage is reused then.
    triggerPairs_.swap(triggers);
    contactPairs_.swap(contacts);
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
    const Body* b = find(id);
    // Takes the centre-of-mass offset back out, so callers get the body's own origin. A stale
    // handle gives the world origin.
    return b ? toGlm((b->rb->getWorldTransform() * b->fromBullet).getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
    const Body* b = find(id);
    return b ? toGlm((b->rb->getWorldTransform() * b->fromBullet).getRotation()) : glm::quat(1, 0, 0, 0);
}

void PhysicsWorld::setPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Body* b = find(id);
    if (!b) return;
    btTransform t = toBt(position, glm::normalize(rotation)) * b->toBullet;
    b->rb->setWorldTransform(t);
    // Moves the interpolation pose along too, or Bullet would take the jump of a kinematic body
    // for a very high velocity.
    b->rb->setInterpolationWorldTransform(t);
    if (b->dynamic()) b->rb->activate(true);
    // The constructor turned off bounds updates for resting bodies, so a static body moved here
    // would otherwise keep its old bounds.
    if (b->inWorld) impl_->world.updateSingleAabb(b->rb.get());
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    const Body* b = find(id);
    if (!b) return glm::vec3(0.0f);
    // For a dynamic body this is the velocity of its centre of mass, which differs from that of
    // the body's origin while it spins.
    return b->kinematic ? b->kinematicVelocity : toGlm(b->rb->getLinearVelocity());
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const Body* b = find(id);
    if (!b) return glm::vec3(0.0f);
    return b->kinematic ? b->kinematicSpin : toGlm(b->rb->getAngularVelocity());
}

// Kinematic bodies take the value up in the next substep; static ones ignore it.
void PhysicsWorld::setVelocity(BodyId id, glm::vec3 v) {
    Body* b = find(id);
    if (!b) return;
    if (b->kinematic) {
        b->kinematicVelocity = v;
    } else if (b->dynamic()) {
        b->rb->setLinearVelocity(toBt(v));
        // A sleeping body is not integrated, so it has to be woken for the new velocity to show.
        b->rb->activate(true);
    }
}

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 w) {
    Body* b = find(id);
    if (!b) return;
    if (b->kinematic) {
        b->kinematicSpin = w;
    } else if (b->dynamic()) {
        b->rb->setAngularVelocity(toBt(w));
        b->rb->activate(true);
    }
}

void PhysicsWorld::applyImpulse(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint) {
    Body* b = find(id);
    if (!b || !b->dynamic()) return;
    b->rb->activate(true);
    // Bullet wants the offset from the centre of mass in world axes. An impulse whose line misses
    // that centre also spins the body.
    b->rb->applyImpulse(toBt(impulse), toBt(worldPoint) - b->rb->getCenterOfMassPosition());
}

float PhysicsWorld::mass(BodyId id) const {
    const Body* b = find(id);
    // The defined mass, also while the body is kinematic and Bullet has zero for it.
    return b ? b->mass : 0.0f;
}

bool PhysicsWorld::isTrigger(BodyId id) const {
    const Body* b = find(id);
    return b && b->trigger;
}

bool PhysicsWorld::kinematic(BodyId id) const {
    const Body* b = find(id);
    return b && b->kinematic;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Body* b = find(id);
    if (!b || b->kinematic == kinematic) return;
    // The broadphase groups change, so the body goes out of the world and back
    // in; its pairs are kept and its manifolds are back before the next events.
    bool wasIn = b->inWorld;
    removeFromWorld(*b);
    btRigidBody& rb = *b->rb;
    b->kinematic = kinematic;
    // Both directions start from rest; a caller that wants the motion to go on must read the
    // velocity before and set it again after.
    b->kinematicVelocity = glm::vec3(0.0f);
    b->kinematicSpin = glm::vec3(0.0f);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        rb.setMassProps(b->mass, b->inertia);
        if (b->mass <= 0) flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    // setMassProps changes the static flag by itself according to the mass, so the full set of
    // flags is written after it.
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    // Comes last because Bullet gives gravity on adding only to bodies that are neither static nor
    // kinematic, and addToWorld picks the groups from the new role.
    if (wasIn) addToWorld(*b);
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const Body* b = find(id);
    return b && b->enabled;
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Body* b = find(id);
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    if (enabled) {
        addToWorld(*b);
    } else {
        removeFromWorld(*b);
        // Exits for its trigger pairs arrive with the next step. Contact pairs are forgotten too,
        // so touching again after enabling counts as a new contact.
        dropPairsOf(id.index);
    }
}

uint64_t PhysicsWorld::userValue(BodyId id) const {
    const Body* b = find(id);
    return b ? b->user : 0;
}

void PhysicsWorld::setUserValue(BodyId id, uint64_t value) {
    if (Body* b = find(id)) b->user = value;
}

const std::string& PhysicsWorld::tag(BodyId id) const {
    // Gives stale handles something to refer to. For a live body the result refers to the slot's
    // own string, which setTag and destroyBody change.
    static const std::string none;
    const Body* b = find(id);
    return b ? b->tag : none;
}

void PhysicsWorld::setTag(BodyId id, std::string tag) {
    if (Body* b = find(id)) b->tag = std::move(tag);
}

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 from, glm::vec3 to) const { return raycast(from, to, BodyId{}); }

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 from, glm::vec3 to, BodyId ignore) const {
    struct ClosestExcept final : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const btCollisionObject* skip = nullptr;
        // The skipped body is left out before its shape is tested: the ray
        // starts inside it (a vehicle looking out), where that test is dear.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != skip && ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    ClosestExcept cb(toBt(from), toBt(to));
    // A handle that matches no body leaves skip null, and then nothing is left out.
    if (const Body* b = find(ignore)) cb.skip = b->rb.get();
    cb.m_collisionFilterGroup = kSolidRayGroup;
    cb.m_collisionFilterMask = kSolidRayMask;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    rayTestAmong(rayTargets(), toBt(from), toBt(to), cb);
    if (!cb.hasHit()) return std::nullopt;
    auto index = uint32_t(cb.m_collisionObject->getUserIndex());
    // The fraction runs from 0 at from to 1 at to: a hit 5 along a ray of length 20 gives 0.25.
    return RayHit{bodies_[index].id(index), toGlm(cb.m_hitPointWorld), toGlm(cb.m_hitNormalWorld.normalized()),
                  float(cb.m_closestHitFraction)};
}

std::optional<RayHit> PhysicsWorld::sphereCast(glm::vec3 from, glm::vec3 to, float radius, BodyId ignore) const {
    struct ClosestExcept final : btCollisionWorld::ClosestConvexResultCallback {
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        const btCollisionObject* skip = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != skip && ClosestConvexResultCallback::needsCollision(proxy);
        }
    };
    // A sweep this short has no usable direction and counts as no hit, even if the ball starts
    // inside something.
    if (glm::distance(from, to) < 1e-4f) return std::nullopt;
    btSphereShape ball(btScalar(std::max(0.01f, radius)));
    btTransform a, b;
    a.setIdentity();
    a.setOrigin(toBt(from));
    b.setIdentity();
    b.setOrigin(toBt(to));
    ClosestExcept cb(toBt(from), toBt(to));
    if (const Body* body = find(ignore)) cb.skip = body->rb.get();
    cb.m_collisionFilterGroup = kSolidRayGroup;
    cb.m_collisionFilterMask = kSolidRayMask;
    impl_->world.convexSweepTest(&ball, a, b, cb);
    if (!cb.hasHit()) return std::nullopt;
    auto index = uint32_t(cb.m_hitCollisionObject->getUserIndex());
    // The point lies on the surface that was hit. The ball's centre at that moment is from + (to -
    // from) * fraction.
    return RayHit{bodies_[index].id(index), toGlm(cb.m_hitPointWorld), toGlm(cb.m_hitNormalWorld.normalized()),
                  float(cb.m_closestHitFraction)};
}

bool PhysicsWorld::touchesSolid(glm::vec3 point, float radius, BodyId ignore) const {
    struct AnyTouch final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* skip = nullptr;
        bool touched = false;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != skip && ContactResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                                 int) override {
            // Bullet also reports points with a small gap still open, so only zero or negative
            // distances count as touching.
            if (p.getDistance() <= 0) touched = true;
            return 0;
        }
    };
    btSphereShape ball(btScalar(std::max(0.01f, radius)));
    // The probe is never added to the world, so it can live on the stack for this one test.
    btCollisionObject probe;
    probe.setCollisionShape(&ball);
    btTransform at;
    at.setIdentity();
    at.setOrigin(toBt(point));
    probe.setWorldTransform(at);
    AnyTouch cb;
    if (const Body* body = find(ignore)) cb.skip = body->rb.get();
    cb.m_collisionFilterGroup = kSolidRayGroup;
    cb.m_collisionFilterMask = kSolidRayMask;
    impl_->world.contactTest(&probe, cb);
    return cb.touched;
}

// Folds the exact float values of each live body's pose and velocities, in slot order, so the
// smallest difference changes the result. Tags, user values, known pairs and commanded kinematic
// velocities are not part of it.
uint64_t PhysicsWorld::stateHash() const {
    uint64_t h = hash::kFnv64Start;
    for (uint32_t i = 0; i < bodies_.size(); ++i) {
        const Body& b = bodies_[i];
        if (!b.alive) continue;
        // Including the slot index makes the same state in another slot hash differently.
        fnv(h, &i, sizeof i);
        const btTransform& t = b.rb->getWorldTransform();
        for (int r = 0; r < 3; ++r) fnvVector(h, t.getBasis()[r]);
        fnvVector(h, t.getOrigin());
        fnvVector(h, b.rb->getLinearVelocity());
        fnvVector(h, b.rb->getAngularVelocity());
    }
    return h;
}

const int PhysicsWorld::kSolidRayGroup = kDynamicGroup;
// Queries pose as dynamic bodies and accept groups 1 + 2 + 4 = 7. Triggers (8) and trigger-only
// bodies (16) fall outside that, so rays and sweeps pass through them.
const int PhysicsWorld::kSolidRayMask = kDynamicGroup | kStaticGroup | kKinematicGroup;

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

// Kept at once: Bullet reorders its array when a body leaves.
void PhysicsWorld::refreshRayTargets() {
    rayTargets_.clear();
    const btCollisionObjectArray& all = impl_->world.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btBroadphaseProxy* p = all[i]->getBroadphaseHandle();
        // Same two-way test as Bullet's own filter, done when the world's contents change instead
        // of for each ray. An object without a broadphase proxy is left out.
        if (p && (p->m_collisionFilterGroup & kSolidRayMask) && (kSolidRayGroup & p->m_collisionFilterMask)) rayTargets_.push_back(all[i]);
    }
}

void PhysicsWorld::placeKinematic(BodyId id, glm::vec3 position, glm::quat rotation) {
    // Unlike setPose this leaves the interpolation pose behind, so Bullet reads the change as
    // motion and gives it to contacts as velocity. The rotation must already have unit length.
    if (Body* b = find(id)) b->rb->setWorldTransform(toBt(position, rotation) * b->toBullet);
}

btRigidBody* PhysicsWorld::bulletBody(BodyId id) {
    Body* b = find(id);
    // The slot keeps ownership; the pointer ends with destroyBody.
    return b ? b->rb.get() : nullptr;
}

// Riders are not owned. They are called in the order they were attached, and one that goes away
// before the world must detach first.
void PhysicsWorld::attach(SubstepHooks* rider) { riders_.push_back(rider); }

void PhysicsWorld::detach(SubstepHooks* rider) { std::erase(riders_, rider); }

}  // namespace tp
