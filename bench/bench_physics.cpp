// Physics step cost of a level-sized scene: one vehicle driven by the
// autopilot along a carved road on a 257 x 257 heightfield, 60 trigger boxes
// on the road. PhysicsWorld::step against bare Bullet stepping the same
// bodies (heightfield, triggers, chassis, raycast vehicle, four kinematic
// wheel spheres moved every substep, the same collision groups and three
// substeps per 0.02 s step). Targets: at most 1.3x bare Bullet, and 500 or
// more simulated seconds per wall second.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/physics/AutopilotBrain.h"
#include "platform/physics/GroundRaycaster.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/terrain/Heightfield.h"

namespace {

using namespace tp;

constexpr double kStep = 0.02;
// Read by the bare scene alone: 0.02 / 3 gives substeps of about 0.00667 s. EngineScene passes
// just kStep, so this must match the split PhysicsWorld::step makes, or the two scenes do unequal
// work.
constexpr int kSubsteps = 3;
constexpr int kTriggers = 60;

// The seed is fixed, so each run measures the same ground. 257 samples make 256 cells of 2, a
// field 512 across, and the road points stay within 220 of the origin on both axes.
TerrainRecipe courseRecipe() {
    TerrainRecipe s;
    s.seed = 5;
    s.samples = 257;
    s.cellSize = 2;
    s.heightScale = 20;
    s.roadPoints = {{-200, -220}, {-150, -100}, {-40, -60}, {40, 20}, {0, 120}, {120, 200}};
    return s;
}

struct Course {
    Heightfield field = Heightfield::generate(courseRecipe());
    std::vector<glm::vec3> road = field.roadPolyline(8);
    std::vector<glm::vec3> triggers;

    Course() {
        // Multiplies before dividing, so the integer division spreads the boxes along the road:
        // with 124 points the first box is at index 4 and the last at 122. The road needs more
        // than four points, since size() - 4 is unsigned.
        for (int i = 0; i < kTriggers; ++i) triggers.push_back(road[size_t(2 + i) * (road.size() - 4) / kTriggers] + glm::vec3(0, 1, 0));
    }
    // Yaw that turns +z onto the first road segment, ignoring its slope: a segment along +z gives
    // 0, one along +x gives 90 degrees.
    glm::quat startRotation() const {
        glm::vec3 d = road[1] - road[0];
        return glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
    }
    glm::vec3 startPosition() const { return road[0] + glm::vec3(0, 1.2f, 0); }
    AutopilotBrain::TargetArea target() const { return {road.back(), {4, 2, 6}}; }
};

// Built on the first call, which comes from a scene's constructor, so generating the terrain stays
// out of the timed loops. Both scenes then read the same road and heights.
const Course& course() {
    static const Course c;
    return c;
}

// Leaves out the first point, where the vehicle starts, and the last, which is the centre of the
// target area.
void routeFrom(AutopilotBrain& brain, const Course& c) {
    brain.setRoute(std::vector<glm::vec3>(c.road.begin() + 1, c.road.end() - 1), c.target());
}

// The engine's scene.
struct EngineScene {
    PhysicsWorld world;
    std::unique_ptr<RaycastVehicle> vehicle;
    AutopilotBrain brain;
    size_t events = 0;
    int laps = 0, stuck = 0;

    EngineScene() {
        const Course& c = course();
        BodyDef ground;
        ground.shape.type = ShapeType::Heightfield;
        ground.shape.samplesX = ground.shape.samplesZ = c.field.samples();
        ground.shape.cellSize = c.field.cellSize();
        ground.shape.heights = c.field.heights();
        world.createBody(ground);
        for (auto& p : c.triggers) {
            BodyDef t;
            t.shape = ShapeDef::box({1, 1, 1});
            t.trigger = true;
            t.position = p;
            world.createBody(t);
        }
        vehicle = std::make_unique<RaycastVehicle>(world, VehicleTuning::preset(6), c.startPosition(), c.startRotation());
        routeFrom(brain, c);
    }
    // Called before each step. An arrived or stuck vehicle goes back to the start with a new
    // route, so the benchmark can run for any number of iterations; if both flags were set, it
    // would count as a lap.
    void drive() {
        if (brain.arrived() || brain.stuck()) {
            ++(brain.arrived() ? laps : stuck);
            vehicle->teleport(course().startPosition(), course().startRotation());
            routeFrom(brain, course());
        }
        auto cmd = brain.update({vehicle->position(), vehicle->forward(), vehicle->speedKmh()}, kStep);
        vehicle->setSteer(cmd.steer);
        vehicle->setThrottle(cmd.throttle);
        vehicle->setBrake(cmd.brake);
    }
    void step() {
        world.step(kStep);
        events += world.triggerEvents().size();
    }
};

// The same bodies in Bullet alone, with the least control code that drives them.
struct BareScene {
    // Two bodies pair up when each one's mask holds the other's group. The solid mask is 1 | 2 | 4
    // = 7, which leaves out triggers (8) and wheels (16).
    enum : int { kDynamic = 1, kStatic = 2, kKinematic = 4, kTrigger = 8, kWheel = 16, kSolidMask = kDynamic | kStatic | kKinematic };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // The heightfield shape keeps a pointer into this vector and copies nothing, so it must not be
    // resized or reassigned once the shape exists.
    std::vector<float> heights;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* chassis = nullptr;
    btRigidBody* wheels[4] = {};
    std::vector<btCollisionObject*> solid;  // what a wheel ray may hit, in the world's order
    std::unique_ptr<GroundRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    AutopilotBrain brain;
    VehicleTuning tuning = VehicleTuning::preset(6);
    float steerAngle = 0;
    int laps = 0, stuck = 0;

    // Mass 0 makes the body static in Bullet, with zero inertia. The shape is not owned here: the
    // caller must keep it in shapes. Bodies are held by pointer, so the returned address stays
    // good while the vector grows.
    btRigidBody* add(btCollisionShape* shape, float mass, const btTransform& at, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = at;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get(), group, mask);
        return bodies.back().get();
    }

    BareScene() {
        // Bullet then refreshes the bounding boxes of awake bodies only, not those of the sleeping
        // terrain and 60 triggers, but a body that is moved has to be awake.
        world.setForceUpdateAllAabbs(false);  // as PhysicsWorld does
        const Course& c = course();
        heights = c.field.heights();
        auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
        auto hf = std::make_unique<btHeightfieldTerrainShape>(c.field.samples(), c.field.samples(), heights.data(), *lo, *hi, 1, false);
        hf->setLocalScaling(btVector3(c.field.cellSize(), 1, c.field.cellSize()));
        hf->buildAccelerator();
        // Bullet centres a heightfield between its lowest and highest value, so the body is raised
        // by that middle to restore world heights: with -4 and 10 it sits at 3, and the top comes
        // out at 7 + 3 = 10.
        add(hf.get(), 0, btTransform(btQuaternion::getIdentity(), btVector3(0, (*lo + *hi) / 2, 0)), kStatic, kDynamic);
        shapes.push_back(std::move(hf));

        // One box shared by all the triggers; the loop reads shapes.back(), so nothing else may be
        // pushed before it ends.
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(1, 1, 1)));
        for (auto& p : c.triggers) {
            btRigidBody* t = add(shapes.back().get(), 0, btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)), kTrigger,
                                 kDynamic | kKinematic | kWheel);
            // Overlaps are still found, but the chassis passes through without being pushed.
            t->setCollisionFlags(t->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }

        auto box = std::make_unique<btBoxShape>(btVector3(tuning.chassisHalfExtents.x, tuning.chassisHalfExtents.y, tuning.chassisHalfExtents.z));
        auto compound = std::make_unique<btCompoundShape>();
        // Bullet takes a body's origin as its centre of mass, so the box is shifted the opposite
        // way inside the compound and the body is placed at the offset. With y = -0.3 the box sits
        // 0.3 above the origin and its centre still lands on the start position.
        btVector3 com(0, tuning.centerOfMassOffset.y, 0);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), -com), box.get());
        glm::vec3 p = c.startPosition();
        glm::quat q = c.startRotation();
        btTransform start(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
        chassis = add(compound.get(), tuning.mass, start * btTransform(btQuaternion::getIdentity(), com), kDynamic,
                      kDynamic | kStatic | kKinematic | kTrigger);
        // A chassis at rest would otherwise fall asleep, and its steps would cost less than the
        // ones being compared.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        shapes.push_back(std::move(box));
        shapes.push_back(std::move(compound));

        shapes.push_back(std::make_unique<btSphereShape>(tuning.wheelRadius * 0.5f));
        for (auto& w : wheels) {
            w = add(shapes.back().get(), 0, start, kWheel, kTrigger);
            // Added with mass 0, the spheres start as static bodies; here they become kinematic,
            // since the tick callback moves them. Their mask lets them meet triggers alone.
            w->setCollisionFlags((w->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Adding them as static bodies put them to sleep. Without this their bounding boxes
            // would stay at the start and they would miss the triggers along the road.
            w->setActivationState(DISABLE_DEACTIVATION);
        }

        // The engine's wheel rays, so both vehicles find the ground alike.
        for (int i = 0; i < world.getCollisionObjectArray().size(); ++i) {
            btCollisionObject* o = world.getCollisionObjectArray()[i];
            const btBroadphaseProxy* p = o->getBroadphaseHandle();
            if ((p->m_collisionFilterGroup & kSolidMask) && (kDynamic & p->m_collisionFilterMask)) solid.push_back(o);
        }
        // Takes the address of the member list, and the tick callback below holds this, so a
        // BareScene must stay where it was built.
        raycaster = std::make_unique<GroundRaycaster>(&solid, chassis, kDynamic, kSolidMask);
        btRaycastVehicle::btVehicleTuning bt;
        bt.m_suspensionStiffness = tuning.suspensionStiffness;
        bt.m_suspensionCompression = tuning.suspensionCompression;
        bt.m_suspensionDamping = tuning.suspensionDamping;
        // Bullet wants the travel in centimetres: 0.3 becomes 30.
        bt.m_maxSuspensionTravelCm = tuning.suspensionTravel * 100;
        bt.m_frictionSlip = tuning.frictionSlip;
        // Limit for each wheel, not for the vehicle: 1000 kg allows 40,000 N per wheel.
        bt.m_maxSuspensionForce = tuning.mass * 40;
        vehicle = std::make_unique<btRaycastVehicle>(bt, chassis, raycaster.get());
        // Right, up and forward are the x, y and z axes; forward() and the speed in drive() rely
        // on z being forward.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            // Wheel positions are re-based from the box's centre to the body's origin, the centre
            // of mass: y = -0.2 with an offset of -0.3 becomes 0.1.
            glm::vec3 at = tuning.wheelPositions[size_t(i)] - tuning.centerOfMassOffset;
            vehicle->addWheel(btVector3(at.x, at.y, at.z), btVector3(0, -1, 0), btVector3(-1, 0, 0), tuning.suspensionRestLength,
                              tuning.wheelRadius, bt, i < 2)
                .m_rollInfluence = tuning.rollInfluence;
        }
        vehicle->resetSuspension();
        // As an action the vehicle is updated inside every substep, casting its wheel rays and
        // applying its forces there.
        world.addAction(vehicle.get());
        // Runs at the end of each substep, after the vehicle's update, so the spheres follow the
        // newest suspension lengths; the next substep finds their overlaps.
        world.setInternalTickCallback(
            [](btDynamicsWorld* w, btScalar) {
                auto* self = static_cast<BareScene*>(w->getWorldUserInfo());
                for (int i = 0; i < 4; ++i) {
                    const auto& r = self->vehicle->getWheelInfo(i).m_raycastInfo;
                    // Wheel centre: from the hard point along the ray by the suspension length, so
                    // 1.0 high and 0.3 long gives 0.7.
                    btTransform t(self->chassis->getWorldTransform().getRotation(), r.m_hardPointWS + r.m_wheelDirectionWS * r.m_suspensionLength);
                    self->wheels[i]->setWorldTransform(t);
                }
            },
            this);
        routeFrom(brain, c);
    }

    glm::vec3 position() const {
        const btVector3& o = chassis->getWorldTransform().getOrigin();
        return {o.x(), o.y(), o.z()};
    }
    glm::vec3 forward() const {
        btVector3 f = chassis->getWorldTransform().getBasis().getColumn(2);
        return {f.x(), f.y(), f.z()};
    }
    void drive() {
        if (brain.arrived() || brain.stuck()) {
            ++(brain.arrived() ? laps : stuck);
            glm::vec3 p = course().startPosition();
            glm::quat q = course().startRotation();
            btTransform t(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
            // The same centre of mass shift as in the constructor; without it each restart would
            // place the box at another height than the first start.
            chassis->setWorldTransform(t * btTransform(btQuaternion::getIdentity(), btVector3(0, tuning.centerOfMassOffset.y, 0)));
            chassis->setLinearVelocity(btVector3(0, 0, 0));
            chassis->setAngularVelocity(btVector3(0, 0, 0));
            vehicle->resetSuspension();
            routeFrom(brain, course());
        }
        // The vehicle's own mapping from inputs, once per step instead of per
        // substep, so both vehicles drive the course alike.
        float speed = float(chassis->getLinearVelocity().dot(chassis->getWorldTransform().getBasis().getColumn(2)));
        auto cmd = brain.update({position(), forward(), speed * 3.6f}, kStep);
        const float top = tuning.maxSpeedKmh / 3.6f;
        float fraction = std::clamp(std::abs(speed) / top, 0.0f, 1.0f);
        // The steering limit shrinks linearly with speed: with 30 degrees and a highSpeedSteer of
        // 0.4 it is 30 at rest, 21 at half the top speed and 12 at the top.
        float limit = glm::radians(tuning.maxSteerDegrees) * (1 - (1 - tuning.highSpeedSteer) * fraction);
        float turn = glm::radians(tuning.steeringSpeedDegrees) * float(kStep);
        // The wheels turn towards the wanted angle by at most one step's share: 90 degrees per
        // second allows 1.8 per step, so reaching 21 takes 12 steps.
        steerAngle += std::clamp(cmd.steer * limit - steerAngle, -turn, turn);
        // Pull fades linearly to zero at top speed, a quarter being left at three quarters of it.
        // Rolling backwards is clamped to full force, and a negative throttle gives none.
        float engine = cmd.throttle > 0 ? cmd.throttle * tuning.engineForce * std::clamp(1 - speed / top, 0.0f, 1.0f) : 0.0f;
        // A brake command comes first; without one, a vehicle with no engine force gets a rolling
        // drag of 1.5 % of its weight, about 147 N for 1000 kg.
        float brake = cmd.brake > 0 ? cmd.brake * tuning.brakeForce : engine == 0 ? 0.015f * tuning.mass * 9.81f : 0.0f;
        float driven = tuning.fourWheelDrive ? 4.0f : 2.0f;
        for (int i = 0; i < 4; ++i) {
            if (i < 2) vehicle->setSteeringValue(steerAngle, i);
            bool drivenWheel = i >= 2 || tuning.fourWheelDrive;
            vehicle->applyEngineForce(drivenWheel ? engine / driven : 0, i);
            // Bullet takes the brake as an impulse per substep, not a force: 6000 N is 1500 per
            // wheel, times 0.00667 s, so 10. Driven wheels get none while the engine pulls;
            // undriven ones may still brake.
            vehicle->setBrake(engine != 0 && drivenWheel ? 0 : brake * 0.25f * float(kStep / kSubsteps), i);
        }
    }
    void step() {
        const btScalar h = btScalar(kStep / kSubsteps);
        // Zero as the maximum substep count makes Bullet advance exactly h in one go, with no
        // leftover time carried between calls.
        for (int i = 0; i < kSubsteps; ++i) world.stepSimulation(h, 0, h);
    }
};

// Times the autopilot together with the step, unlike the ratio benchmark's per-step figures.
void BM_PhysicsWorldStep(benchmark::State& state) {
    EngineScene scene;
    for (auto _ : state) {
        scene.drive();
        scene.step();
    }
    state.counters["trigger_events"] = double(scene.events);
}

void BM_BareBulletStep(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) {
        scene.drive();
        scene.step();
    }
}

// Both scenes in one run, alternating step by step, so the ratio compares
// like with like on this machine; only the step calls are timed. The second
// figure is the whole engine scene, autopilot included.
void BM_PhysicsStepRatio(benchmark::State& state) {
    EngineScene engine;
    BareScene bare;
    double engineNs = 0, bareNs = 0, sceneNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine.drive();
        auto t1 = std::chrono::steady_clock::now();
        engine.step();
        auto t2 = std::chrono::steady_clock::now();
        bare.drive();
        auto t3 = std::chrono::steady_clock::now();
        bare.step();
        auto t4 = std::chrono::steady_clock::now();
        engineNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        sceneNs += std::chrono::duration<double, std::nano>(t2 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t4 - t3).count();
    }
    const double n = double(state.iterations());
    // A ratio of summed times, so slow steps weigh by their length. The time the library itself
    // reports for this benchmark covers both scenes.
    state.counters["ratio"] = engineNs / bareNs;
    state.counters["engine_us_per_step"] = engineNs / n / 1000;
    state.counters["bare_us_per_step"] = bareNs / n / 1000;
    // 40 microseconds per scene step gives 0.02 / 0.00004 = 500, the target.
    state.counters["sim_s_per_wall_s"] = kStep * n / (sceneNs * 1e-9);
    state.counters["trigger_events"] = double(engine.events);
    state.counters["engine_laps"] = engine.laps;
    state.counters["bare_laps"] = bare.laps;
    // Above zero, a vehicle was sent back before finishing, and the two scenes may have spent
    // their steps on different stretches of road.
    state.counters["stuck"] = engine.stuck + bare.stuck;
}

void BM_TerrainGenerate257(benchmark::State& state) {
    TerrainRecipe recipe = courseRecipe();
    // Using the result keeps the compiler from dropping the generation as dead code.
    for (auto _ : state) benchmark::DoNotOptimize(Heightfield::generate(recipe).maxHeight());
}

}  // namespace

BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);
// The longer minimum time averages the ratio over more steps and more of the course.
BENCHMARK(BM_PhysicsStepRatio)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_TerrainGenerate257)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
