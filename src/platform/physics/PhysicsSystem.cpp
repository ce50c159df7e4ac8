/*
 * Mirrors the scene's colliders, bodies, vehicles and terrains into a physics world and carries
 * the results back to the scene's objects. A fixed step runs in a set order: sync matches records
 * to the scene, game-side changes are pushed in, the world steps, poses and velocities are written
 * back, events are delivered, and retired ids are forgotten. In sync, a fingerprint decides
 * whether a record is kept or rebuilt, and a record not seen in the pass is dropped. byKey_ points
 * into records_ by scene address, while links_ leads from a body id back to its collider and
 * object. The pose last exchanged is kept in the record, so a move by game code can be told from
 * one by the simulation.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>

#include "platform/Collision.h"
#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/Body.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/terrain/Terrain.h"

namespace tp {

namespace {

// A running hash of the numbers that decide a body's shape: a body is
// rebuilt only when they change.
struct Fingerprint {
    uint64_t h = 1469598103934665603ull;
    // The result depends on the order of the values as well as on the values, so code that
    // computes the same fingerprint twice must add the same numbers in the same order.
    void add(uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    void add(const void* p) { add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    // Floats go in by their bits, so the smallest change counts; 0 and -0 differ too, which costs
    // a rebuild and nothing more.
    void add(float f) { add(uint64_t(std::bit_cast<uint32_t>(f))); }
    void add(Vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(Quat q) {
        add(q.x);
        add(q.y);
        add(q.z);
        add(q.w);
    }
};

// An object's pose and scale in the frame of an ancestor (or its own), from
// the local transforms only, so it does not wobble as the ancestor moves.
struct Placement {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
};

// Multiplies the local scales from the object up to its root and drops the signs, without regard
// to rotations between them. A local scale of 2 under a parent of 3 gives 6, and a mirrored -1
// gives 1.
Vec3 lossyScale(const Object& o) {
    Vec3 s = o.transform().localScale;
    for (const Object* p = o.parent(); p; p = p->parent()) s *= p->transform().localScale;
    return glm::abs(s);
}

// Recurses up the parents until it meets `frame`, so `o` must be `frame` or lie below it;
// otherwise the walk runs past the root and dereferences a null parent. The frame's own scale is
// applied, but not its position or rotation. With a frame scale of 2, a child at local (1, 0, 0)
// with scale 3 is placed at (2, 0, 0) with scale 6.
Placement placementIn(const Object& o, const Object& frame) {
    if (&o == &frame) return {Vec3(0.0f), Quat(1, 0, 0, 0), lossyScale(frame)};
    Placement p = placementIn(*o.parent(), frame);
    const Transform& t = o.transform();
    return {p.position + p.rotation * (p.scale * t.localPosition), p.rotation * t.localRotation, glm::abs(p.scale * t.localScale)};
}

enum class ColliderKind : uint8_t { Other, Box, Sphere, Capsule, Mesh };

// By exact type, each type looked at once: this runs for every collider on
// every step, and a dynamic_cast compares type names. Main thread only.
ColliderKind kindOf(const Collider& c) {
    static std::vector<std::pair<const std::type_info*, ColliderKind>> known;
    const std::type_info* t = &typeid(c);
    for (auto& [type, kind] : known)
        if (type == t) return kind;
    // The comparison is exact, so a class derived from BoxCollider counts as Other and convexShape
    // gives no shape for it.
    ColliderKind kind = *t == typeid(BoxCollider)       ? ColliderKind::Box
                        : *t == typeid(SphereCollider)  ? ColliderKind::Sphere
                        : *t == typeid(CapsuleCollider) ? ColliderKind::Capsule
                        : *t == typeid(MeshCollider)    ? ColliderKind::Mesh
                                                        : ColliderKind::Other;
    known.emplace_back(t, kind);
    return kind;
}

bool isMesh(const Collider& c) { return kindOf(c) == ColliderKind::Mesh; }

bool usable(const Collider& c) { return c.isShownAndEnabled(); }

// A convex collider's shape in its body's frame; nothing for meshes.
std::optional<ShapeDef> convexShape(const Collider& c, const Placement& p) {
    ShapeDef s;
    // The collider's centre is scaled and turned with its object, so an off-centre shape keeps its
    // place when the object is resized.
    s.center = p.position + p.rotation * (p.scale * c.center);
    s.rotation = p.rotation;
    switch (kindOf(c)) {
        case ColliderKind::Box:
            s.type = ShapeType::Box;
            // The collider holds full edge lengths and the shape holds halves: an edge of 2 at
            // scale 3 becomes a half extent of 3.
            s.halfExtents = glm::abs(static_cast<const BoxCollider&>(c).size * p.scale) * 0.5f;
            return s;
        case ColliderKind::Sphere:
            s.type = ShapeType::Sphere;
            // A sphere cannot be stretched, so the largest of the three scales sets its radius:
            // scale (1, 2, 1) doubles it.
            s.radius = static_cast<const SphereCollider&>(c).radius * std::max({p.scale.x, p.scale.y, p.scale.z});
            return s;
        case ColliderKind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            int axis = std::clamp(cap.direction, 0, 2);
            float along = p.scale[axis];
            // The two axes across the capsule may be scaled differently; the larger one sets the
            // radius. For axis 1 these are z and x.
            float across = std::max(p.scale[(axis + 1) % 3], p.scale[(axis + 2) % 3]);
            s.type = ShapeType::Capsule;
            s.radius = cap.radius * across;
            // The collider's height includes both caps, while the shape's runs between the sphere
            // centres: height 2 with radius 0.5 gives 1. A capsule shorter than its own caps is
            // held at 0, which leaves a sphere.
            s.height = std::max(0.0f, cap.height * along - 2 * s.radius);
            // Bullet's capsule runs along y.
            if (axis == 0) s.rotation = p.rotation * glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
            // A quarter turn about x lays the y axis along z. The turn is applied on the right of
            // the piece's rotation, so it happens in the capsule's own frame first.
            if (axis == 2) s.rotation = p.rotation * glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
            return s;
        }
        case ColliderKind::Mesh:
        case ColliderKind::Other: break;
    }
    return std::nullopt;
}

// Serves as the weight of a piece when the centre of mass is found. A capsule is a cylinder plus
// one whole sphere for its two caps; shapes that are not solid primitives weigh 0.
float volumeOf(const ShapeDef& s) {
    constexpr float kPi = 3.14159265f;
    switch (s.type) {
        case ShapeType::Box: return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ShapeType::Sphere: return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
        case ShapeType::Capsule: return kPi * s.radius * s.radius * (s.height + 4.0f / 3.0f * s.radius);
        default: return 0;
    }
}

// Has to cover each collider number that convexShape or build reads, or an edit to it would leave
// the old body in place. The address is included, so swapping one collider for an identical one
// also rebuilds the body and renews its link.
void addShapeNumbers(Fingerprint& f, const Collider& c) {
    f.add(&c);
    f.add(c.center);
    f.add(uint64_t(c.isTrigger));
    switch (kindOf(c)) {
        case ColliderKind::Box: f.add(static_cast<const BoxCollider&>(c).size); break;
        case ColliderKind::Sphere: f.add(static_cast<const SphereCollider&>(c).radius); break;
        case ColliderKind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            f.add(cap.radius);
            f.add(cap.height);
            f.add(uint64_t(cap.direction));
            break;
        }
        case ColliderKind::Mesh: {
            auto& mesh = static_cast<const MeshCollider&>(c);
            // The counts go in ahead of the contents, so moving numbers between the two lists
            // changes the hash. The whole mesh is hashed each time the collider is looked at,
            // which is a cost that grows with its size.
            f.add(uint64_t(mesh.vertices.size()));
            f.add(uint64_t(mesh.triangles.size()));
            for (auto& v : mesh.vertices) f.add(v);
            for (int i : mesh.triangles) f.add(uint64_t(i));
            break;
        }
        case ColliderKind::Other: break;
    }
}

// An object marked for destroying stops being collected at once, so its record goes unseen and its
// body leaves the world in the same pass, before the object itself is gone.
bool shown(const Object& o) { return o.shownInTree() && !o.destroyPending() && !o.isTemplate; }

// The keys are remembered because the colliders are walked on every step, and a plain warning
// would repeat each time.
void warnOnce(std::vector<const void*>& warned, const void* key, const std::string& message) {
    if (std::find(warned.begin(), warned.end(), key) != warned.end()) return;
    warned.push_back(key);
    Log::warning(message);
}

}  // namespace

// One body the scene asks for in this pass.
struct PhysicsSystem::Wanted {
    struct Piece {
        std::shared_ptr<Collider> collider;
        Placement placement;  // of the collider's object in the body's frame
    };
    Kind kind = Kind::Static;
    // The scene address that stands for this body: the terrain, the collider for a trigger or
    // mesh, the object for a static group, the Body for a dynamic one and the controller for a
    // vehicle.
    const void* key = nullptr;
    // Shares the life of what `key` points at. Once it expires, the same address may belong to
    // something new, which is how current tells a reused address from the old thing.
    std::shared_ptr<const void> owner;
    std::shared_ptr<Object> object;
    std::shared_ptr<Body> rigidbody;
    std::shared_ptr<VehicleController> controller;
    std::shared_ptr<Terrain> terrain;
    std::vector<Piece> pieces;  // the first is the collider events name
    uint64_t fingerprint = 0;
};

PhysicsSystem::PhysicsSystem(const WorldDef& def) : world_(def), scan_(std::make_unique<Scan>()) {}

PhysicsSystem::~PhysicsSystem() {
    // Vehicles hold bodies of the world; they go first.
    records_.clear();
}

PhysicsSystem* PhysicsSystem::find(Runtime& rt) { return rt.services().system<PhysicsSystem>(); }

PhysicsSystem::Record* PhysicsSystem::recordFor(const void* key) {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}

const PhysicsSystem::Record* PhysicsSystem::recordFor(const void* key) const {
    return const_cast<PhysicsSystem*>(this)->recordFor(key);
}

// The body is retired while the record is still there, and its key is read before the record is
// erased. Raising the version makes the next quiet sync rebuild its object list.
void PhysicsSystem::drop(uint64_t seq) {
    auto it = records_.find(seq);
    if (it == records_.end()) return;
    retire(it->second);
    byKey_.erase(it->second.key);
    records_.erase(it);
    ++recordsVersion_;
}

// ---- matching the scene -------------------------------------------------------

// What of one object's components matters, and the Body its colliders ride
// on (its own, one above it or none).
struct PhysicsSystem::Found {
    std::vector<Collider*> colliders;
    Body* rigidbody = nullptr;
    VehicleController* vehicle = nullptr;
    Terrain* terrain = nullptr;
    // Filled in when the object has usable colliders; without them it stays null even if there is
    // a Body.
    Body* above = nullptr;
};

// What of an object's components matters to physics, by exact type. The
// scene is walked every step and most objects have nothing of it, so each
// type is looked at once and remembered.
struct PhysicsSystem::Scan {
    enum class Role : uint8_t { None, Collider, Body, Vehicle, Terrain };

    // Objects keep their components, shown state and parents while the
    // scene's structure stays the same: the quiet pass reads what it found
    // in the list's first pass.
    std::vector<Found> memo;
    std::vector<uint8_t> memoFilled;
    uint64_t memoStructure = ~0ull, memoList = ~0ull;

    // The memo holds plain pointers and is indexed by place in the sync list, so it is good for
    // one pair of versions. A change of either one empties it, since the same index could then
    // mean another object.
    void forgetMemo(size_t size, uint64_t structure, uint64_t list) {
        if (memoStructure == structure && memoList == list) return;
        memo.resize(size);
        memoFilled.assign(size, 0);
        memoStructure = structure;
        memoList = list;
    }

    const Found& remembered(size_t at, const Object& o) {
        if (!memoFilled[at]) {
            of(o, memo[at]);
            memoFilled[at] = 1;
        }
        return memo[at];
    }

    // Returns the one shared result, which the next call overwrites; the caller has to finish with
    // it before asking about another object.
    const Found& of(const Object& o) {
        of(o, found);
        return found;
    }

    Role roleOf(const Component& c) { return Role(traits(c) & kRoleBits); }

    // What dynamic_cast would say, asked once per type: the scene's
    // components are looked at every step.
    Collider* asCollider(Component& c) { return traits(c) & kAnyCollider ? static_cast<Collider*>(&c) : nullptr; }
    // Counts a Body even when it is switched off, and counts derived types too, unlike roleOf,
    // which goes by exact type.
    bool hasBody(const Object& o) {
        for (auto& c : o.components())
            if (!c->destroyed() && (traits(*c) & kAnyBody)) return true;
        return false;
    }
    Collider* firstCollider(const Object& o) {
        for (auto& c : o.components())
            if (!c->destroyed())
                if (auto* col = asCollider(*c)) return col;
        return nullptr;
    }

    uint8_t traits(const Component& c) {
        // By the registered type's number first: no hashing on the step's path.
        uint32_t slot = c.typeSlot();
        // A cached 0xFF means the type has not been looked at yet; no real value reaches it, as
        // the role and both flags together stay below 32.
        if (slot < bySlot.size() && bySlot[slot] != kUnknown) return bySlot[slot];
        uint8_t t = traitsOfType(c);
        // Slot 0 is shared by the types that were never registered, so caching under it would give
        // them each other's traits. They go through the map by type instead.
        if (slot) {
            if (slot >= bySlot.size()) bySlot.resize(slot + 1, kUnknown);
            bySlot[slot] = t;
        }
        return t;
    }

    uint8_t traitsOfType(const Component& c) {
        const std::type_info* t = &typeid(c);
        if (auto it = roles.find(t); it != roles.end()) return it->second;
        Role role = Role::None;
        auto* col = dynamic_cast<const Collider*>(&c);
        if (col && kindOf(*col) != ColliderKind::Other)
            role = Role::Collider;
        else if (*t == typeid(Body))
            role = Role::Body;
        else if (*t == typeid(VehicleController))
            role = Role::Vehicle;
        else if (*t == typeid(Terrain))
            role = Role::Terrain;
        // Packs the role into the low three bits with the two flags above it: a BoxCollider gives
        // 1 + 8 = 9 and a Body gives 2 + 16 = 18. A collider of an unknown kind has role None but
        // keeps its collider flag.
        uint8_t bits = uint8_t(role) | (col ? kAnyCollider : 0) | (dynamic_cast<const Body*>(&c) ? kAnyBody : 0);
        roles.emplace(t, bits);
        return bits;
    }

    // Reuses the lists already in `f` to avoid allocating on each step. The first enabled Body,
    // controller and terrain win and later ones are ignored, while all usable colliders are kept
    // in component order.
    void of(const Object& o, Found& f) {
        auto& [colliders, rigidbody, vehicle, terrain, above] = f;
        colliders.clear();
        rigidbody = nullptr;
        vehicle = nullptr;
        terrain = nullptr;
        for (auto& c : o.components()) {
            switch (roleOf(*c)) {
                case Role::None: break;
                case Role::Collider:
                    if (usable(static_cast<Collider&>(*c))) colliders.push_back(static_cast<Collider*>(c.get()));
                    break;
                case Role::Body:
                    if (!rigidbody && c->isShownAndEnabled()) rigidbody = static_cast<Body*>(c.get());
                    break;
                case Role::Vehicle:
                    if (!vehicle && c->isShownAndEnabled()) vehicle = static_cast<VehicleController*>(c.get());
                    break;
                case Role::Terrain:
                    if (!terrain && c->isShownAndEnabled()) terrain = static_cast<Terrain*>(c.get());
                    break;
            }
        }
        // The object's own enabled Body comes first, then the nearest one above. The walk up the
        // parents is skipped when there is no collider to ride on it.
        above = colliders.empty() ? nullptr : rigidbody ? rigidbody : rigidbodyAbove(o.parent());
    }

    Body* rigidbodyAbove(const Object* o) {
        for (; o; o = o->parent())
            for (auto& c : o->components())
                if (roleOf(*c) == Role::Body) return static_cast<Body*>(c.get());
        return nullptr;
    }

private:
    Found found;
    static constexpr uint8_t kRoleBits = 7, kAnyCollider = 8, kAnyBody = 16, kUnknown = 0xFF;
    std::vector<uint8_t> bySlot;  // slot 0 (a type never registered) stays unknown
    std::unordered_map<const std::type_info*, uint8_t> roles;
};

void PhysicsSystem::sync(Runtime& rt) {
    // Each record found again in this pass is stamped with this number; those left with an older
    // one are dropped at the end.
    ++pass_;
    if (rt.world().structureVersion() != structureVersion_) {
        rt.world().forEachObject([&](Object& o) {
            if (shown(o)) collectObject(o, scan_->of(o));
        });
        structureVersion_ = rt.world().structureVersion();
    } else {
        // Nothing came or went, was shown or hidden: only the objects that have
        // bodies can have changed (a resized box, a flipped trigger flag, a
        // pick-up marked for destroying).
        // Objects are only destroyed at the end of a frame (a change of
        // structure), so plain pointers hold while the records stay the same.
        if (syncListVersion_ != recordsVersion_) {
            syncList_.clear();
            for (auto& [seq, r] : records_) {
                if (Object* o = r.object.get()) syncList_.push_back(o);
                // A trigger that rides on a Body has the Body's object in its record, while the
                // collider may sit on a child. Both objects are listed, or a change to the child's
                // trigger would not be looked at.
                if (r.kind == Kind::Trigger)
                    if (auto* owner = static_cast<const Collider*>(r.owner.get())) syncList_.push_back(&owner->object());
            }
            // Each object once, in the records' order (a body's rebuild order is the simulation's).
            syncSorted_ = syncList_;
            // The sorted copy serves for finding duplicates by binary search; the list itself
            // keeps its order, because sorting by address would make the order of rebuilds differ
            // from run to run.
            std::sort(syncSorted_.begin(), syncSorted_.end());
            syncSorted_.erase(std::unique(syncSorted_.begin(), syncSorted_.end()), syncSorted_.end());
            syncTaken_.assign(syncSorted_.size(), 0);
            size_t kept = 0;
            for (Object* o : syncList_) {
                size_t at = size_t(std::lower_bound(syncSorted_.begin(), syncSorted_.end(), o) - syncSorted_.begin());
                if (syncTaken_[at]) continue;
                syncTaken_[at] = 1;
                // Compacts the list in place: `kept` never passes the element being read, so
                // nothing unread is overwritten. The list A, B, A, C becomes A, B, C.
                syncList_[kept++] = o;
            }
            syncList_.resize(kept);
            syncListVersion_ = recordsVersion_;
        }
        // Rebuilds below change the records, not this pass's list.
        Scan& scan = *scan_;
        scan.forgetMemo(syncList_.size(), structureVersion_, syncListVersion_);
        for (size_t i = 0; i < syncList_.size(); ++i)
            if (Object* o = syncList_[i]; shown(*o)) collectObject(*o, scan.remembered(i, *o));
    }
    // The keys are gathered first because drop erases from records_, which must not happen while
    // the loop walks it.
    std::vector<uint64_t> gone;
    for (auto& [seq, r] : records_)
        if (r.seen != pass_) gone.push_back(seq);
    for (uint64_t seq : gone) drop(seq);
}

namespace {

// Turns a plain pointer from the scan into one that shares ownership, and lets null through. The
// component must already be owned by a shared pointer.
template <class T>
std::shared_ptr<T> held(T* c) {
    return c ? std::static_pointer_cast<T>(c->shared_from_this()) : nullptr;
}

}  // namespace

// Says whether the record under `key` still matches, and if so marks it as seen. A caller that
// gets false must go on to want, or the old record is dropped at the end of the pass with nothing
// in its place.
bool PhysicsSystem::current(const void* key, Kind kind, uint64_t fingerprint, const Object& object) {
    Record* r = recordFor(key);
    if (!r || !r->owner.alive() || r->kind != kind || r->fingerprint != fingerprint || r->object.get() != &object)
        return false;
    r->seen = pass_;
    return true;
}

void PhysicsSystem::collectObject(Object& o, const Found& scan) {
    if (Terrain* terrain = scan.terrain) {
        Fingerprint f;
        // The field is identified by its address, so another heightfield object brings a rebuild;
        // the heights themselves are not hashed.
        f.add(&terrain->heightfield());
        if (!current(terrain, Kind::Terrain, f.h, o)) {
            Wanted w;
            w.kind = Kind::Terrain;
            w.key = terrain;
            w.terrain = held(terrain);
            w.owner = w.terrain;
            w.object = o.shared_from_this();
            w.fingerprint = f.h;
            want(w);
        }
    }
    // A controller counts only beside an enabled Body on the same object, and then the object is a
    // vehicle instead of a plain dynamic body.
    if (scan.rigidbody) {
        if (scan.vehicle) collectVehicle(o, *scan.rigidbody, *scan.vehicle);
        else collectDynamic(o, *scan.rigidbody);
    }
    const std::vector<Collider*>& colliders = scan.colliders;
    if (colliders.empty()) return;
    Body* above = scan.above;
    // A trigger under a Body is placed in that Body's frame, so its physics body can take the Body
    // object's pose as it is. Without a Body, the object is its own frame and the offset is zero.
    Object& frame = above ? above->object() : o;
    Placement here = placementIn(o, frame);

    // Each trigger collider becomes a body of its own, even where several share an object, so that
    // an event can name the exact collider.
    for (Collider* c : colliders) {
        if (!c->isTrigger || isMesh(*c)) continue;  // a mesh trigger is refused by validate
        Fingerprint f;
        addShapeNumbers(f, *c);
        f.add(here.position);
        f.add(here.rotation);
        f.add(here.scale);
        if (current(c, Kind::Trigger, f.h, frame)) continue;
        Wanted w;
        w.kind = Kind::Trigger;
        w.key = c;
        w.owner = held(c);
        w.object = frame.shared_from_this();
        w.rigidbody = held(above);
        w.pieces.push_back({held(c), here});
        w.fingerprint = f.h;
        want(w);
    }
    if (above) return;  // solid colliders under a Body belong to its body

    Fingerprint group;
    // The scale is enough here: in the object's own frame the position and rotation do not vary,
    // and a move in the world is followed by followObject without a rebuild.
    group.add(here.scale);
    bool anyConvex = false;
    for (Collider* c : colliders) {
        if (c->isTrigger) continue;
        if (isMesh(*c)) {
            Fingerprint f;
            addShapeNumbers(f, *c);
            // Each mesh gets its own body because a compound holds no meshes. The scale counts,
            // since build multiplies it into the vertices.
            f.add(here.scale);
            if (current(c, Kind::Mesh, f.h, o)) continue;
            Wanted m;
            m.kind = Kind::Mesh;
            m.key = c;
            m.owner = held(c);
            m.object = o.shared_from_this();
            m.pieces.push_back({held(c), here});
            m.fingerprint = f.h;
            want(m);
            continue;
        }
        anyConvex = true;
        addShapeNumbers(group, *c);
    }
    // With no convex solid left, an earlier static record is not marked as seen, so the body goes
    // away when its last collider does.
    if (!anyConvex || current(&o, Kind::Static, group.h, o)) return;
    Wanted w;
    w.kind = Kind::Static;
    w.key = &o;
    w.object = o.shared_from_this();
    w.owner = w.object;
    w.fingerprint = group.h;
    for (Collider* c : colliders)
        if (!c->isTrigger && !isMesh(*c)) w.pieces.push_back({held(c), here});
    want(w);
}

namespace {

// The solid colliders of a body's object and its children down to the next
// Body, in order, into the fingerprint and (when asked) the pieces.
template <class Piece, class Scan>
size_t gatherSolids(Object& g, Object& o, Fingerprint& f, std::vector<Piece>* pieces, std::vector<const void*>& warned, Scan& scan) {
    // A hidden object ends the walk here, so nothing beneath it adds to the body either.
    if (!shown(g)) return 0;
    // A nested Body claims its own colliders; taking them here as well would put the same solid
    // into two bodies.
    if (&g != &o && scan.hasBody(g)) return 0;
    size_t n = 0;
    Placement p = placementIn(g, o);
    for (auto& comp : g.components()) {
        Collider* c = scan.asCollider(*comp);
        if (!c || !usable(*c) || c->isTrigger) continue;
        if (isMesh(*c)) {
            warnOnce(warned, c, g.path() + ": a MeshCollider under a Body is left out; meshes are static ground");
            continue;
        }
        // The walk runs once without `pieces`, to hash alone, and again with them when a body is
        // to be built. Both runs must add the same numbers, or the stored fingerprint would never
        // match and the body would be rebuilt on every step.
        if (pieces) pieces->push_back({std::static_pointer_cast<Collider>(comp), p});
        ++n;
        addShapeNumbers(f, *c);
        f.add(p.position);
        f.add(p.rotation);
        f.add(p.scale);
    }
    for (auto& child : g.children()) n += gatherSolids(*child, o, f, pieces, warned, scan);
    return n;
}

}  // namespace

// The kinematic flag, pose and velocity are left out of the fingerprint because pushDynamic
// applies them to the living body. Mass, gravity and the drags are read when the body is built, so
// changing one of them rebuilds it.
void PhysicsSystem::collectDynamic(Object& o, Body& rb) {
    auto bodyNumbers = [&] {
        Fingerprint f;
        f.add(rb.mass);
        f.add(uint64_t(rb.gravity));
        f.add(rb.drag);
        f.add(rb.angularDrag);
        return f;
    };
    // Most steps nothing changed: the fingerprint alone says so, without
    // taking a shared pointer to anything.
    Fingerprint quick = bodyNumbers();
    if (gatherSolids<Wanted::Piece>(o, o, quick, nullptr, warned_, *scan_) == 0) return;  // nothing to collide with: it stays where it is put
    if (current(&rb, Kind::Dynamic, quick.h, o)) return;
    Wanted w;
    w.kind = Kind::Dynamic;
    w.key = &rb;
    w.rigidbody = std::static_pointer_cast<Body>(rb.shared_from_this());
    w.owner = w.rigidbody;
    w.object = o.shared_from_this();
    Fingerprint f = bodyNumbers();
    gatherSolids(o, o, f, &w.pieces, warned_, *scan_);
    w.fingerprint = f.h;
    want(w);
}

void PhysicsSystem::collectVehicle(Object& o, Body& rb, VehicleController& vc) {
    // The chassis stands for the vehicle's own first solid collider; the
    // wheel proxies for the wheels' colliders.
    Scan& scan = *scan_;
    // Used as the name of the vehicle in events, not for its shape, which comes from the tuning;
    // this is why its address is hashed and its size is not. It may be null.
    Collider* chassis = nullptr;
    for (auto& comp : o.components())
        if (Collider* c = scan.asCollider(*comp); c && usable(*c) && !c->isTrigger) {
            chassis = c;
            break;
        }
    Collider* wheels[4] = {};
    Fingerprint f;
    f.add(chassis);
    for (int i = 0; i < 4; ++i) {
        if (Object* g = vc.wheel(i); g && shown(*g))
            if (Collider* c = scan.firstCollider(*g); c && usable(*c)) wheels[i] = c;
        // A missing wheel adds a null, which keeps the four places apart: losing the first wheel
        // hashes differently from losing the second.
        f.add(wheels[i]);
    }
    f.add(uint64_t(vc.tuning));
    // This `o` is an override and hides the object of the same name; after the loop, `o` is the
    // vehicle's object again.
    for (auto& o : vc.overrides) {
        f.add(uint64_t(std::hash<std::string>()(o.field)));
        f.add(o.value);
    }
    if (current(&vc, Kind::Vehicle, f.h, o)) return;
    Wanted w;
    w.kind = Kind::Vehicle;
    w.key = &vc;
    w.controller = std::static_pointer_cast<VehicleController>(vc.shared_from_this());
    w.owner = w.controller;
    w.rigidbody = std::static_pointer_cast<Body>(rb.shared_from_this());
    w.object = o.shared_from_this();
    w.pieces.push_back({held(chassis), {}});
    // Empty places are kept, so piece 0 is the chassis and pieces 1 to 4 are the wheels; build
    // relies on these positions.
    for (Collider* wheel : wheels) w.pieces.push_back({held(wheel), {}});
    w.fingerprint = f.h;
    want(w);
}

void PhysicsSystem::want(const Wanted& w) {
    // An expired owner means a new thing took the old one's address.
    if (current(w.key, w.kind, w.fingerprint, *w.object)) return;
    // The old record is dropped before the new one is entered, since both would use the same key
    // and the drop erases it from byKey_.
    if (auto it = byKey_.find(w.key); it != byKey_.end()) drop(it->second->seq);
    uint64_t seq = nextSeq_++;
    Record& r = records_[seq];
    // Points into records_, so an entry must leave both containers together, as drop does.
    byKey_[w.key] = &r;
    ++recordsVersion_;
    r.key = w.key;
    r.seq = seq;
    r.kind = w.kind;
    r.owner = w.owner;
    r.object = w.object;
    r.rigidbody = w.rigidbody;
    r.controller = w.controller;
    r.fingerprint = w.fingerprint;
    // A new record counts as seen, or the sweep at the end of sync would remove the body just
    // built.
    r.seen = pass_;
    // The record stays even if no body comes of it. Its matching fingerprint then keeps sync from
    // trying again on each step until one of the numbers changes.
    build(r, w);
}

// ---- building bodies ------------------------------------------------------------

void PhysicsSystem::build(Record& r, const Wanted& w) {
    Object& o = *w.object;
    Vec3 position = o.transform().position();
    Quat rotation = o.transform().rotation();
    // The body starts at this pose, so the first push finds no difference and does not mistake it
    // for a move.
    r.lastPosition = position;
    r.lastRotation = rotation;

    if (r.kind == Kind::Vehicle) {
        VehicleController& vc = *w.controller;
        VehicleTuning tuning = vc.effectiveTuning();
        if (tuning.validate()) return;  // refused at load; a script's bad edit leaves it without a body
        // The object's origin lies below the vehicle's by the ground clearance, measured along the
        // vehicle's own up direction. Upright at y = 2 with a clearance of 0.5, the vehicle is
        // built at y = 2.5; writeBack takes the same amount off again.
        Vec3 lift = rotation * Vec3(0, tuning.groundClearance(), 0);
        r.vehicle = std::make_unique<RaycastVehicle>(world_, tuning, position + lift, rotation);
        // The tuning decides a vehicle's mass, so the value set on the Body is overwritten.
        w.rigidbody->mass = tuning.mass;
        if (w.rigidbody->kinematic) r.vehicle->setKinematic(true);
        // The order matters: the chassis is first and the wheel proxies follow. bodyOf answers
        // with the first id, and the links below pair each id with the piece of the same number.
        r.ids.push_back(r.vehicle->chassis());
        for (int i = 0; i < 4; ++i) r.ids.push_back(r.vehicle->wheelProxy(i));
        world_.setTag(r.vehicle->chassis(), o.tag);
        link(r.ids[0], w.pieces[0].collider, w.object);
        for (int i = 0; i < 4; ++i) {
            if (auto& wheel = w.pieces[size_t(i) + 1].collider) world_.setTag(r.ids[size_t(i) + 1], wheel->object().tag);
            link(r.ids[size_t(i) + 1], w.pieces[size_t(i) + 1].collider, w.object);
        }
        vc.placeWheels(*r.vehicle);
        return;
    }

    BodyDef def;
    def.position = position;
    def.rotation = rotation;
    def.tag = o.tag;
    if (r.kind == Kind::Terrain) {
        const Heightfield& field = w.terrain->heightfield();
        def.shape.type = ShapeType::Heightfield;
        def.shape.samplesX = field.samples();
        def.shape.samplesZ = field.samples();
        def.shape.cellSize = field.cellSize();
        def.shape.heights = field.heights();
        // followObject uses the same fixed rotation; if the two differed, the first move would
        // turn the ground.
        def.rotation = Quat(1, 0, 0, 0);  // a terrain does not turn
    } else if (r.kind == Kind::Mesh) {
        auto* mesh = static_cast<const MeshCollider*>(w.pieces[0].collider.get());
        def.shape.type = ShapeType::Mesh;
        Vec3 scale = w.pieces[0].placement.scale;
        // The scale goes into the vertices because the shape has no scale of its own; position and
        // rotation stay with the body.
        for (auto& v : mesh->vertices) def.shape.vertices.push_back(v * scale);
        for (int i : mesh->triangles) def.shape.indices.push_back(uint32_t(i));
    } else {
        std::vector<ShapeDef> parts;
        for (auto& piece : w.pieces)
            if (auto s = convexShape(*piece.collider, piece.placement)) parts.push_back(std::move(*s));
        if (parts.empty()) return;
        // A single piece is used directly, as its own centre and rotation already hold its offset;
        // a compound is needed from two pieces up.
        if (parts.size() == 1) {
            def.shape = std::move(parts[0]);
        } else {
            def.shape.type = ShapeType::Compound;
            def.shape.children = std::move(parts);
        }
    }

    if (r.kind == Kind::Trigger) {
        def.trigger = true;
        // One that rides on a Body is carried along after every step.
        def.kinematic = w.rigidbody != nullptr;
    } else if (r.kind == Kind::Dynamic) {
        const Body& rb = *w.rigidbody;
        def.mass = rb.mass;
        // A mass of 0 would make the body static, so a Body without mass is made kinematic instead
        // and can still be moved. pushDynamic repeats this rule and must agree with it.
        def.kinematic = rb.kinematic || rb.mass <= 0;
        def.gravity = rb.gravity;
        // Drag is a share of the speed lost per second; Bullet keeps (1 - damping) per second.
        def.linearDamping = 1 - std::exp(-rb.drag);
        // A drag of 0 gives no damping, and a drag of 1 gives 1 - 1/e, about 0.63, so about 37 %
        // of the spin is left after a second. For drags from 0 up, the result stays between 0 and
        // 1.
        def.angularDamping = 1 - std::exp(-rb.angularDrag);
        def.velocity = rb.velocity;
        def.angularVelocity = rb.angularVelocity;
        // Centre of mass at the volume-weighted middle of the solid pieces.
        const auto& shapes = def.shape.type == ShapeType::Compound ? def.shape.children : std::vector<ShapeDef>{def.shape};
        // A piece of volume 1 at x = 0 and one of volume 3 at x = 4 balance at (0 + 12) / 4 = 3.
        // Where pieces overlap, the shared part counts twice.
        float total = 0;
        Vec3 sum(0.0f);
        for (auto& s : shapes) {
            float v = volumeOf(s);
            total += v;
            sum += s.center * v;
        }
        // With no volume at all the division is skipped and the centre stays at the body's origin.
        if (total > 0) def.centerOfMass = sum / total;
    }

    BodyId id = world_.createBody(def);
    if (!id) return;
    r.ids.push_back(id);
    link(id, w.pieces.empty() ? nullptr : w.pieces[0].collider, w.object);
    if (r.kind == Kind::Dynamic) {
        // The body was created with the current pose and velocity, so changes flagged before this
        // have been taken in and need no second push.
        w.rigidbody->poseDirty = false;
        w.rigidbody->velocityDirty = false;
    }
}

void PhysicsSystem::link(BodyId id, const std::shared_ptr<Collider>& collider, const std::shared_ptr<Object>& bodyObject) {
    if (!id) return;
    // The link does not keep the collider or the object alive; readers lock it and must allow for
    // null.
    links_[id] = {collider, bodyObject};
}

void PhysicsSystem::retire(Record& r) {
    // The ids stay linked until the step that reports their last Exit is delivered.
    for (BodyId id : r.ids) stale_.push_back(id);
    // A vehicle takes its chassis and wheel proxies with it, so its ids are not destroyed one by
    // one as those of the other kinds are.
    if (r.vehicle) {
        r.vehicle.reset();
    } else {
        for (BodyId id : r.ids) world_.destroyBody(id);
    }
    r.ids.clear();
}

void PhysicsSystem::sceneUnloading(Runtime&) {
    std::vector<uint64_t> gone;
    for (auto& [seq, r] : records_) {
        // A record goes when its object has expired or does not persist; bodies of persistent
        // objects stay in the world with their state.
        Object* o = r.object.get();
        if (!o || !o->persistent()) gone.push_back(seq);
    }
    for (uint64_t seq : gone) drop(seq);
}

// ---- the step -----------------------------------------------------------------------

void PhysicsSystem::fixedStep(Runtime& rt, double dt) {
    // The scene is matched first, so the pushes below see records for what exists now. Events wait
    // until each pose is written back, so that a handler reads where things ended up, and ids are
    // forgotten last because events still look them up.
    sync(rt);
    for (auto& [key, r] : records_) {
        // A record may have no body, for example when its tuning or shape was refused; the code
        // below reads ids[0] and relies on this check.
        if (r.ids.empty()) continue;
        switch (r.kind) {
            case Kind::Dynamic: pushDynamic(r); break;
            case Kind::Vehicle: pushVehicle(r); break;
            case Kind::Terrain:
            case Kind::Static:
            case Kind::Mesh:
            case Kind::Trigger: followObject(r); break;
        }
    }
    world_.step(dt);
    for (auto& [key, r] : records_)
        if (!r.ids.empty()) writeBack(r);
    deliverEvents();
    forgetStale();
}

// Static bodies and triggers go where their object (or the body they ride on) is.
void PhysicsSystem::followObject(Record& r) {
    Object* o = r.object.get();
    if (!o) return;
    Vec3 p = o->transform().position();
    Quat q = r.kind == Kind::Terrain ? Quat(1, 0, 0, 0) : o->transform().rotation();
    // Most static things stand still, and the exact comparison saves a call into the world for
    // each of them.
    if (p == r.lastPosition && q == r.lastRotation) return;
    world_.setPose(r.ids[0], p, q);
    r.lastPosition = p;
    r.lastRotation = q;
}

void PhysicsSystem::pushDynamic(Record& r) {
    Object* o = r.object.get();
    Body* rb = r.rigidbody.get();
    if (!o || !rb) return;
    BodyId id = r.ids[0];
    bool kinematic = rb->kinematic || rb->mass <= 0;
    // The switch is made before the pose and velocity are pushed, so a velocity set in the same
    // step reaches the body in its new state.
    if (world_.kinematic(id) != kinematic) world_.setKinematic(id, kinematic);
    Vec3 p = o->transform().position();
    Quat q = o->transform().rotation();
    // Moved by game code since the last step (teleport or a plain transform write).
    if (rb->poseDirty || p != r.lastPosition || q != r.lastRotation) {
        world_.setPose(id, p, q);
        r.lastPosition = p;
        r.lastRotation = q;
        rb->poseDirty = false;
    }
    // A velocity written straight to the field, without the flag, does not reach the world and is
    // replaced when a moving body is written back.
    if (rb->velocityDirty) {
        world_.setVelocity(id, rb->velocity);
        world_.setAngularVelocity(id, rb->angularVelocity);
        rb->velocityDirty = false;
    }
}

void PhysicsSystem::pushVehicle(Record& r) {
    Object* o = r.object.get();
    Body* rb = r.rigidbody.get();
    VehicleController* vc = r.controller.get();
    if (!o || !rb || !vc || !r.vehicle) return;
    RaycastVehicle& v = *r.vehicle;
    if (v.kinematic() != rb->kinematic) v.setKinematic(rb->kinematic);
    Vec3 p = o->transform().position();
    Quat q = o->transform().rotation();
    if (rb->poseDirty || p != r.lastPosition || q != r.lastRotation) {
        // Adds the same ground clearance as build, because the transform holds the object's origin
        // and the vehicle wants its own.
        v.teleport(p + q * Vec3(0, v.tuning().groundClearance(), 0), q);
        r.lastPosition = p;
        r.lastRotation = q;
        rb->poseDirty = false;
    }
    if (rb->velocityDirty) {
        // A kinematic vehicle does not take the velocity, yet the flag is cleared all the same, so
        // an old request does not fire when the vehicle is released.
        if (!rb->kinematic) {
            world_.setVelocity(v.chassis(), rb->velocity);
            world_.setAngularVelocity(v.chassis(), rb->angularVelocity);
        }
        rb->velocityDirty = false;
    }
    // The controller acts last, on a vehicle whose pose and velocity already include this step's
    // changes by game code.
    vc->drive(v);
}

void PhysicsSystem::writeBack(Record& r) {
    if (r.kind != Kind::Vehicle && r.kind != Kind::Dynamic) return;
    Object* o = r.object.get();
    if (!o) return;
    if (r.kind == Kind::Vehicle) {
        Body* rb = r.rigidbody.get();
        VehicleController* vc = r.controller.get();
        if (!rb || !vc || !r.vehicle) return;
        RaycastVehicle& v = *r.vehicle;
        // While kinematic, the vehicle's object leads and its transform is left untouched; the
        // velocities below are still read back.
        if (!v.kinematic()) {
            Quat q = v.rotation();
            // Undoes the lift from build, with the rotation the vehicle has now: a tilted car's
            // origin is found along its tilted up direction, not straight down.
            o->transform().setPositionAndRotation(v.position() - q * Vec3(0, v.tuning().groundClearance(), 0), q);
            // Read back from the transform instead of kept from the world, because storing the
            // pose may round it. The next push compares exactly, and a last-bit difference would
            // look like a move by game code and set the body's pose again.
            r.lastPosition = o->transform().position();
            r.lastRotation = o->transform().rotation();
        }
        rb->velocity = world_.velocity(v.chassis());
        rb->angularVelocity = world_.angularVelocity(v.chassis());
        vc->readBack(v);
        return;
    }
    Body* rb = r.rigidbody.get();
    if (!rb) return;
    BodyId id = r.ids[0];
    Vec3 v = world_.velocity(id);
    Vec3 w = world_.angularVelocity(id);
    // A kinematic body at rest keeps the pose it was given to the last bit.
    if (world_.kinematic(id) && v == Vec3(0.0f) && w == Vec3(0.0f)) return;
    o->transform().setPositionAndRotation(world_.position(id), world_.rotation(id));
    r.lastPosition = o->transform().position();
    r.lastRotation = o->transform().rotation();
    rb->velocity = v;
    rb->angularVelocity = w;
}

// ---- events -------------------------------------------------------------------------

namespace {

// Held, so a handler that unloads the scene cannot pull an object from under the loop.
struct Receiver {
    std::shared_ptr<Object> object;
    // A plain pointer; for triggers, deliverEvents holds the collider while the handlers run.
    // Contacts leave it null and pass a Collision instead.
    Collider* other;
};

// Adds an object once, and the first entry wins. A collider on the body's own object would
// otherwise have its handlers called twice for one event.
void addReceiver(std::vector<Receiver>& list, Object* object, Collider* other) {
    if (!object) return;
    for (auto& r : list)
        if (r.object.get() == object) return;
    list.push_back({object->shared_from_this(), other});
}

template <class Fn>
void callComponents(Object& object, Fn&& fn) {
    auto components = object.components();  // a handler may add or remove some
    // Each component is checked just before its call, so one that an earlier handler switched off
    // is not called any more.
    for (auto& c : components)
        if (c->isShownAndEnabled()) fn(*c);
}

}  // namespace

void PhysicsSystem::deliverEvents() {
    // Copies: a handler may make the world change (never step it).
    auto triggers = world_.triggerEvents();
    auto contacts = world_.contactEvents();

    for (const TriggerEvent& e : triggers) {
        auto ti = links_.find(e.trigger);
        auto oi = links_.find(e.other);
        if (ti == links_.end() || oi == links_.end()) continue;
        auto trigger = ti->second.collider.lock();
        auto other = oi->second.collider.lock();
        // The handlers take a collider by reference, so both must still exist; an event that has
        // lost either one is skipped.
        if (!trigger || !other) continue;
        auto triggerBody = ti->second.bodyObject.lock();
        auto otherBody = oi->second.bodyObject.lock();
        // A vehicle's own sensor seeing its own wheels is no event.
        if (triggerBody && triggerBody == otherBody) continue;
        std::vector<Receiver> receivers;
        // Both sides hear of the event, each being given the other's collider. On each side that
        // means the collider's object and the object of the body it rides on: a pick-up sensor on
        // a child tells the child and its Body's object.
        addReceiver(receivers, &trigger->object(), other.get());
        addReceiver(receivers, triggerBody.get(), other.get());
        addReceiver(receivers, &other->object(), trigger.get());
        addReceiver(receivers, otherBody.get(), trigger.get());
        for (auto& rc : receivers) {
            callComponents(*rc.object, [&](Component& c) {
                switch (e.phase) {
                    case TriggerPhase::Enter: c.onTriggerEntered(*rc.other); break;
                    case TriggerPhase::Stay: c.onTriggerStayed(*rc.other); break;
                    case TriggerPhase::Exit: c.onTriggerLeft(*rc.other); break;
                }
            });
        }
    }

    for (const ContactEvent& e : contacts) {
        auto ai = links_.find(e.a);
        auto bi = links_.find(e.b);
        if (ai == links_.end() || bi == links_.end()) continue;
        auto aBody = ai->second.bodyObject.lock();
        auto bBody = bi->second.bodyObject.lock();
        // A contact needs both body objects but not the colliders, so a collider that is gone
        // reaches the handler as null in the Collision.
        if (!aBody || !bBody) continue;
        auto aCollider = ai->second.collider.lock();
        auto bCollider = bi->second.collider.lock();
        auto tell = [&](const std::shared_ptr<Object>& selfBody, const std::shared_ptr<Collider>& self,
                        const std::shared_ptr<Object>& otherBody, const std::shared_ptr<Collider>& other, Vec3 relative) {
            Collision hit;
            hit.other = otherBody->ref();
            hit.collider = other.get();
            hit.tag = otherBody->tag;
            hit.point = e.point;
            hit.relativeVelocity = relative;
            std::vector<Receiver> receivers;
            if (self) addReceiver(receivers, &self->object(), nullptr);
            addReceiver(receivers, selfBody.get(), nullptr);
            for (auto& rc : receivers) callComponents(*rc.object, [&](Component& c) { c.onContact(hit); });
        };
        tell(aBody, aCollider, bBody, bCollider, e.relativeVelocity);
        // The second side sees the motion reversed: if `a` came at `b` with (5, 0, 0), `a` is told
        // (5, 0, 0) and `b` is told (-5, 0, 0).
        tell(bBody, bCollider, aBody, aCollider, -e.relativeVelocity);
    }
}

void PhysicsSystem::forgetStale() {
    // Runs after delivery, so the Exit of a body retired in this step's sync could still find its
    // collider and object.
    for (BodyId id : stale_) links_.erase(id);
    stale_.clear();
}

// ---- lookups ------------------------------------------------------------------------

BodyId PhysicsSystem::bodyOf(const Body& body) const {
    // Searches the records one by one. The kind is checked because a trigger riding on a Body
    // names that Body in its record too, and its id would be the wrong answer.
    for (auto& [key, r] : records_) {
        if (r.ids.empty() || (r.kind != Kind::Dynamic && r.kind != Kind::Vehicle)) continue;
        if (r.rigidbody.get() == &body) return r.ids[0];
    }
    return {};
}

BodyId PhysicsSystem::bodyOf(const Collider& collider) const {
    // A retired id stays linked until events are delivered, so it is checked against the world
    // first; otherwise a rebuilt collider could be answered with its old body.
    for (auto& [id, l] : links_)
        if (world_.isValid(id) && l.collider.lock().get() == &collider) return id;
    // A link names the first collider of a body, so the others are found in a second way: through
    // the Body they belong to, or through their object's static record. A trigger has a body to
    // itself, so having no link means it has none.
    if (collider.isTrigger) return {};
    if (auto* rb = Body::of(collider)) return bodyOf(*rb);
    const Record* r = recordFor(&collider.object());
    return !r || r->ids.empty() ? BodyId{} : r->ids[0];
}

RaycastVehicle* PhysicsSystem::vehicleOf(const VehicleController& controller) {
    Record* r = recordFor(&controller);
    // Null also when the controller's tuning was refused, and when the record's controller has
    // expired and this one merely sits at its address.
    return !r || !r->owner.alive() ? nullptr : r->vehicle.get();
}

Collider* PhysicsSystem::colliderOf(BodyId id) const {
    auto it = links_.find(id);
    // The pointer returned is not held, so it is good for as long as the scene keeps the collider.
    // For a body of several pieces it is the first one.
    return it == links_.end() ? nullptr : it->second.collider.lock().get();
}

}  // namespace tp
