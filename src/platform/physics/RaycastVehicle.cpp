/*
 * Drives a four-wheeled chassis on Bullet's raycast vehicle from stored inputs. The setters just
 * write fields. Before a substep, beforeSubstep turns them into steering, then wheel forces, then
 * the parked hold and the upright help, and the Bullet action applies the wheel forces within the
 * substep. afterSubstep then moves the four wheel proxies to the wheel centres found from the new
 * suspension rays. The action is registered with Bullet while the vehicle is enabled, and
 * Parts::inWorld records that so it is removed once. After worldGone the null world_ makes the
 * public methods return defaults or do nothing.
 */
#include "platform/physics/RaycastVehicle.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/physics/BulletMath.h"
#include "platform/physics/GroundRaycaster.h"
#include "platform/physics/PhysicsWorld.h"

namespace tp {

namespace {

// Used for the spring force cap and the rolling resistance; assist() reads the body's own gravity
// instead, so these two do not follow a changed world gravity.
constexpr float kGravity = 9.81f;
constexpr float kRollingResistance = 0.015f;  // share of the weight, holding back a coasting vehicle
constexpr float kHoldSpeed = 1.0f;            // m/s under which a braked vehicle is held
constexpr float kTipCos = 0.766f;             // cos 40 degrees: tipping beyond this gets the upright help

// Skips the suspension and tyres while the chassis is frozen.
class DriveAction : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    // Set by setKinematic. The action stays registered while frozen, so wheel contacts, spin and
    // suspension lengths keep their last values.
    bool frozen = false;
    void updateVehicle(btScalar step) override {
        if (!frozen) btRaycastVehicle::updateVehicle(step);
    }
};

// Moves value towards target by at most maxDelta and lands on it without overshooting: from 0.2 to
// 0.5 with 0.1 gives 0.3. maxDelta must not be negative, as std::clamp needs its bounds in order.
float approach(float value, float target, float maxDelta) {
    return value + std::clamp(target - value, -maxDelta, maxDelta);
}

}  // namespace

// Members are destroyed in reverse order, so the action goes before the raycaster it holds a plain
// pointer to. Keep the raycaster declared first.
struct RaycastVehicle::Parts {
    std::unique_ptr<GroundRaycaster> raycaster;
    std::unique_ptr<DriveAction> action;
    // Not owned: the body belongs to the world and goes with chassis_.
    btRigidBody* body = nullptr;
    bool inWorld = false;
};

RaycastVehicle::RaycastVehicle(PhysicsWorld& world, const VehicleTuning& tuning, glm::vec3 position, glm::quat rotation)
    : world_(&world), tuning_(tuning), parts_(std::make_unique<Parts>()) {
    assert(!tuning.validate() && "check VehicleTuning::validate() before building a vehicle");
    const VehicleTuning& t = tuning_;

    BodyDef chassis;
    chassis.shape = ShapeDef::box(t.chassisHalfExtents);
    chassis.mass = t.mass;
    chassis.centerOfMass = t.centerOfMassOffset;
    chassis.position = position;
    chassis.rotation = rotation;
    chassis.friction = 0.5f;
    chassis.linearDamping = 0.02f;
    chassis.angularDamping = 0.1f;
    // Bullet does not move a sleeping body, so a parked chassis that fell asleep would not answer
    // the throttle.
    chassis.allowSleep = false;
    chassis.tag = "Vehicle";
    chassis_ = world.createBody(chassis);
    parts_->body = world.bulletBody(chassis_);

    BodyDef proxy;
    proxy.shape = ShapeDef::sphere(t.wheelRadius * 0.5f);
    proxy.kinematic = true;
    // Lets triggers see the wheels while they push nothing; the suspension rays carry the vehicle,
    // not these spheres.
    proxy.triggerOnly = true;
    proxy.gravity = false;
    proxy.position = position;
    proxy.tag = "Wheel";
    for (auto& p : proxies_) p = world.createBody(proxy);

    btDiscreteDynamicsWorld& bw = world.bulletWorld();
    parts_->raycaster = std::make_unique<GroundRaycaster>(&world.rayTargets(), parts_->body, PhysicsWorld::kSolidRayGroup, PhysicsWorld::kSolidRayMask);
    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = t.suspensionStiffness;
    bt.m_suspensionCompression = t.suspensionCompression;
    bt.m_suspensionDamping = t.suspensionDamping;
    // Bullet wants the travel in centimetres: 0.3 m becomes 30.
    bt.m_maxSuspensionTravelCm = t.suspensionTravel * 100;
    bt.m_frictionSlip = t.frictionSlip;
    // Bullet clamps each wheel's spring force; the default is for a light car.
    bt.m_maxSuspensionForce = t.mass * kGravity * 4;
    parts_->action = std::make_unique<DriveAction>(bt, parts_->body, parts_->raycaster.get());
    // Right is x, up is y and forward is z. forward() and the basis columns read in beforeSubstep
    // and assist rely on the same axes.
    parts_->action->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        // Bullet measures from the centre of mass, so its offset is taken out: a wheel at height
        // 0.1 with the centre of mass at -0.4 connects at 0.5.
        glm::vec3 connection = t.wheelPositions[size_t(i)] - t.centerOfMassOffset;
        // Wheels 0 and 1 are the front pair. Steering, the handbrake and rear drive all go by this
        // order, so the tuning's wheel positions must list the front wheels first.
        btWheelInfo& w = parts_->action->addWheel(toBt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0), t.suspensionRestLength,
                                                  t.wheelRadius, bt, i < 2);
        w.m_rollInfluence = t.rollInfluence;
    }
    // Sets the suspension to its rest length, which placeProxies below needs because no ray has
    // been cast yet.
    parts_->action->resetSuspension();
    bw.addAction(parts_->action.get());
    parts_->inWorld = true;
    world.attach(this);
    placeProxies(true);
}

// Detaches first so that no hook runs on a half-destroyed vehicle, and takes the action out of
// Bullet before parts_ frees it. A disabled vehicle has had its action removed already.
RaycastVehicle::~RaycastVehicle() {
    if (!world_) return;
    world_->detach(this);
    if (parts_->inWorld) world_->bulletWorld().removeAction(parts_->action.get());
    for (auto p : proxies_) world_->destroyBody(p);
    world_->destroyBody(chassis_);
}

// Must run while the Bullet world still exists, since the action is taken out of it here. Clearing
// world_ last also turns the destructor into a no-op.
void RaycastVehicle::worldGone() {
    if (parts_->inWorld) world_->bulletWorld().removeAction(parts_->action.get());
    parts_->inWorld = false;
    world_->detach(this);
    world_ = nullptr;
}

void RaycastVehicle::setWheelUserValue(uint64_t value) {
    if (world_)
        for (auto p : proxies_) world_->setUserValue(p, value);
}

// The finite check comes first because std::clamp passes a NaN through, and it would then reach
// the steering angle.
void RaycastVehicle::setSteer(float steer) { steer_ = std::isfinite(steer) ? std::clamp(steer, -1.0f, 1.0f) : 0.0f; }
void RaycastVehicle::setThrottle(float throttle) { throttle_ = std::isfinite(throttle) ? std::clamp(throttle, -1.0f, 1.0f) : 0.0f; }
void RaycastVehicle::setBrake(float brake) { brake_ = std::isfinite(brake) ? std::clamp(brake, 0.0f, 1.0f) : 0.0f; }
void RaycastVehicle::setHandbrake(bool on) { handbrake_ = on; }

glm::vec3 RaycastVehicle::position() const { return world_ ? world_->position(chassis_) : glm::vec3(0.0f); }
glm::quat RaycastVehicle::rotation() const { return world_ ? world_->rotation(chassis_) : glm::quat(1, 0, 0, 0); }
glm::vec3 RaycastVehicle::forward() const { return rotation() * glm::vec3(0, 0, 1); }

// Projects the velocity on the nose direction, so sideways sliding counts for nothing; 10 m/s
// straight ahead reads 36.
float RaycastVehicle::speedKmh() const {
    if (!world_) return 0;
    return glm::dot(world_->velocity(chassis_), forward()) * 3.6f;
}

float RaycastVehicle::steerAngleDegrees() const { return glm::degrees(steerAngle_); }

int RaycastVehicle::wheelsOnGround() const {
    int n = 0;
    for (int i = 0; i < 4; ++i) n += wheelOnGround(i) ? 1 : 0;
    return n;
}

// The mask wraps the index into 0..3, so 4 reads wheel 0. The flag dates from the last suspension
// ray.
bool RaycastVehicle::wheelOnGround(int wheel) const {
    return world_ && parts_->action->getWheelInfo(wheel & 3).m_raycastInfo.m_isInContact;
}

float RaycastVehicle::wheelGrip(int wheel) const {
    if (!world_ || !wheelOnGround(wheel)) return 1;
    return std::clamp(float(parts_->action->getWheelInfo(wheel & 3).m_skidInfo), 0.0f, 1.0f);
}

glm::vec3 RaycastVehicle::velocity() const { return world_ ? world_->velocity(chassis_) : glm::vec3(0); }

RaycastVehicle::WheelPose RaycastVehicle::wheelPose(int wheel) const {
    wheel &= 3;
    glm::quat q = rotation();
    // Steering is applied before the spin so that the wheel turns about its already steered axle;
    // the rear pair skips it.
    if (wheel < 2) q = q * glm::angleAxis(steerAngle_, glm::vec3(0, 1, 0));
    q = q * glm::angleAxis(wheelSpin(wheel), glm::vec3(1, 0, 0));
    return {wheelCentre(wheel), q};
}

float RaycastVehicle::wheelSpinDegrees(int wheel) const { return glm::degrees(wheelSpin(wheel & 3)); }

// Bullet's angle only changes while the vehicle is stepped, so it is folded
// into one turn when asked rather than after every substep.
float RaycastVehicle::wheelSpin(int wheel) const {
    // fmod keeps the sign, so the result lies between minus and plus one turn: 7 radians gives
    // about 0.72.
    return std::fmod(parts_->action->getWheelInfo(wheel).m_rotation, 2 * std::numbers::pi_v<float>);
}

bool RaycastVehicle::kinematic() const { return world_ && world_->kinematic(chassis_); }

// setPose keeps the velocity, so both velocities are cleared here. The proxies need a refresh
// because the wheels' ray starts still belong to the old place. Inputs are kept, and the front
// wheels steer from straight again.
void RaycastVehicle::teleport(glm::vec3 position, glm::quat rotation) {
    if (!world_) return;
    world_->setPose(chassis_, position, rotation);
    world_->setVelocity(chassis_, glm::vec3(0.0f));
    world_->setAngularVelocity(chassis_, glm::vec3(0.0f));
    parts_->action->resetSuspension();
    steerAngle_ = 0;
    holding_ = false;
    placeProxies(true);
}

void RaycastVehicle::setKinematic(bool on) {
    if (!world_ || on == kinematic()) return;
    // The hold is cleared below because beforeSubstep returns before assist() while kinematic, so
    // nothing else would update it.
    world_->setKinematic(chassis_, on);
    parts_->action->frozen = on;
    holding_ = false;
}

void RaycastVehicle::setEnabled(bool enabled) {
    // Leaving early when nothing changes keeps the action from being added to Bullet twice.
    if (!world_ || enabled == enabled_) return;
    enabled_ = enabled;
    world_->setEnabled(chassis_, enabled);
    for (auto p : proxies_) world_->setEnabled(p, enabled);
    if (enabled) {
        world_->bulletWorld().addAction(parts_->action.get());
        parts_->action->resetSuspension();
    } else {
        world_->bulletWorld().removeAction(parts_->action.get());
    }
    parts_->inWorld = enabled;
}

// Runs before Bullet's substep so that the new steering and forces act in it. The vehicle stays
// attached while disabled or kinematic, hence the early return; the engine sound value then holds,
// or drops to 0 with the engine off.
void RaycastVehicle::beforeSubstep(double h) {
    if (!enabled_ || kinematic()) {
        rpm_ = engineOn_ ? rpm_ : 0.0f;
        return;
    }
    btRigidBody* rb = parts_->body;
    float forwardSpeed = float(rb->getLinearVelocity().dot(rb->getWorldTransform().getBasis().getColumn(2)));
    steerTowards(h, forwardSpeed);
    drive(h, forwardSpeed);
    assist(h, forwardSpeed);
}

void RaycastVehicle::steerTowards(double h, float forwardSpeed) {
    const VehicleTuning& t = tuning_;
    float fraction = std::clamp(std::abs(forwardSpeed) * 3.6f / t.maxSpeedKmh, 0.0f, 1.0f);
    // The steering limit shrinks linearly with speed. With 30 degrees and highSpeedSteer 0.3, half
    // of top speed allows 30 * (1 - 0.7 * 0.5) = 19.5 degrees.
    float limit = glm::radians(t.maxSteerDegrees) * (1 - (1 - t.highSpeedSteer) * fraction);
    steerAngle_ = approach(steerAngle_, steer_ * limit, glm::radians(t.steeringSpeedDegrees) * float(h));
    parts_->action->setSteeringValue(steerAngle_, 0);
    parts_->action->setSteeringValue(steerAngle_, 1);
}

void RaycastVehicle::drive(double h, float forwardSpeed) {
    const VehicleTuning& t = tuning_;
    const float top = t.maxSpeedKmh / 3.6f, reverseTop = t.reverseSpeedKmh / 3.6f;
    float engine = 0, brake = 0;
    if (engineOn_) {
        if (throttle_ > 0) {
            // Pull fades linearly to nothing at top speed: half of it at half speed. Rolling
            // backwards still gives no more than full force.
            engine = throttle_ * t.engineForce * std::clamp(1 - forwardSpeed / top, 0.0f, 1.0f);
        } else if (throttle_ < 0) {
            // Above 1 m/s ahead, reverse throttle brakes; below that it drives backwards, fading
            // out at the reverse top speed.
            if (forwardSpeed > 1.0f)
                brake = -throttle_ * t.brakeForce;
            else
                engine = throttle_ * t.engineForce * std::clamp(1 + forwardSpeed / std::max(reverseTop, 0.1f), 0.0f, 1.0f);
        }
        // The larger of the two brakes counts, not their sum.
        brake = std::max(brake, brake_ * t.brakeForce);
    } else {
        brake = t.brakeForce;
    }
    // Applies when coasting, and also at top speed, where the engine force has faded to 0. For
    // 1000 kg it is about 147 N.
    if (engine == 0 && brake == 0) brake = kRollingResistance * t.mass * kGravity;

    // Bullet's brake is an impulse cap per wheel and substep.
    const float wheelBrake = brake * 0.25f * float(h);
    const int driven = t.fourWheelDrive ? 4 : 2;
    for (int i = 0; i < 4; ++i) {
        bool rear = i >= 2;
        bool drivenWheel = t.fourWheelDrive || rear;
        float wheelEngine = drivenWheel ? engine / float(driven) : 0.0f;
        // A wheel gets either drive or brake. With rear drive and both pedals down, the rear
        // wheels pull while the front ones brake.
        float b = wheelEngine != 0 ? 0.0f : wheelBrake;
        if (handbrake_ && rear) {
            wheelEngine = 0;
            // Half the brake force on each rear wheel, twice the quarter that a full brake pedal
            // gives it.
            b = std::max(b, t.brakeForce * 0.5f * float(h));
        }
        parts_->action->applyEngineForce(wheelEngine, i);
        parts_->action->setBrake(b, i);
    }

    float fraction = std::clamp(std::abs(forwardSpeed) / top, 0.0f, 1.0f);
    float target = 0;
    if (engineOn_) {
        // Five pretend gears: the pitch climbs through each and drops at the change.
        float gear = std::min(fraction * 5, 4.999f);
        float within = gear - std::floor(gear);
        // At half of top speed gear is 2.5, so within is 0.5 and full throttle gives 0.3 + 0.275 +
        // 0.15 = 0.725. The 4.999 cap stops the pitch dropping as if into a sixth gear at top
        // speed.
        target = fraction < 0.02f ? 0.2f + 0.3f * std::abs(throttle_) : 0.3f + 0.55f * within + 0.15f * std::abs(throttle_);
    }
    rpm_ = approach(rpm_, target, float(h) * 3.0f);
}

// The parked hold and the upright help.
void RaycastVehicle::assist(double h, float forwardSpeed) {
    const VehicleTuning& t = tuning_;
    btRigidBody* rb = parts_->body;
    DriveAction& a = *parts_->action;
    // These contacts come from the previous substep's rays, since this runs before the new ones.
    int grounded = 0;
    btVector3 normal(0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const auto& info = a.getWheelInfo(i).m_raycastInfo;
        if (!info.m_isInContact) continue;
        ++grounded;
        normal += info.m_contactNormalWS;
    }
    const btVector3 gravity = rb->getGravity();
    const bool braked = !engineOn_ || (brake_ > 0.5f && throttle_ == 0) || (handbrake_ && throttle_ == 0);
    holding_ = braked && grounded >= 3 && rb->getLinearVelocity().length() < kHoldSpeed && std::abs(forwardSpeed) < kHoldSpeed;
    if (holding_) {
        // Brakes cancel speed only after gravity has moved the vehicle a little
        // each substep; taking out gravity's pull along the ground removes that creep.
        normal.normalize();
        // The part of gravity lying in the ground plane: about 1.7 m/s² on a 10 degree slope. The
        // part into the ground is left, so the wheels stay pressed down.
        btVector3 along = gravity - normal * gravity.dot(normal);
        rb->applyCentralForce(-along * t.mass);
    }

    btVector3 up = rb->getWorldTransform().getBasis().getColumn(1);
    // Up is against gravity; without gravity there is nothing to normalize, so y is used.
    btVector3 worldUp = gravity.length2() > 0 ? -gravity.normalized() : btVector3(0, 1, 0);
    if (t.uprightAssist > 0 && (grounded == 0 || up.dot(worldUp) < kTipCos)) {
        btVector3 w = rb->getAngularVelocity();
        // The spin with its part about the vertical removed, so the damping below leaves yaw
        // alone.
        btVector3 tilt = w - worldUp * w.dot(worldUp);
        // The axis that turns the vehicle upright; its length is the sine of the tilt.
        btVector3 axis = up.cross(worldUp);
        // Upside down the cross product vanishes; roll about the nose instead.
        if (axis.length2() < 0.01f && up.dot(worldUp) < 0) axis = rb->getWorldTransform().getBasis().getColumn(2);
        // A damped spring as angular acceleration, independent of mass: on its side and not
        // spinning, the pull is 4 rad/s² times uprightAssist.
        btVector3 alpha = (axis * 4.0f - tilt * 1.5f) * t.uprightAssist;
        rb->setAngularVelocity(w + alpha * btScalar(h));
    }
}

void RaycastVehicle::afterSubstep() {
    if (enabled_) placeProxies(false);
}

// Wheel centres from this substep's rays. Refreshing recomputes the rays'
// starting points first (after a teleport), which Bullet does by forgetting
// each wheel's ground contact, so it is not done every substep.
void RaycastVehicle::placeProxies(bool refresh) {
    DriveAction& a = *parts_->action;
    const glm::quat turn = rotation();
    for (int i = 0; i < 4; ++i) {
        if (refresh) {
            // Takes the ray starts from the chassis pose, without interpolation.
            a.updateWheelTransform(i, false);
            world_->setPose(proxies_[size_t(i)], wheelCentre(i), turn);
        } else {
            world_->placeKinematic(proxies_[size_t(i)], wheelCentre(i), turn);
        }
    }
}

glm::vec3 RaycastVehicle::wheelCentre(int wheel) const {
    const auto& info = parts_->action->getWheelInfo(wheel).m_raycastInfo;
    return toGlm(info.m_hardPointWS + info.m_wheelDirectionWS * info.m_suspensionLength);
}

}  // namespace tp
