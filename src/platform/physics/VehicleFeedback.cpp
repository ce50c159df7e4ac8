/*
 * Turns the controller's measured motion into sound, particles, tyre marks, body lean and camera
 * shake. Each frame it finds the surface under the vehicle and a single slip value, and hands them
 * on to the sounds, dust and marks; lean works from the change in velocity instead. Knocks and
 * water volumes arrive separately through the contact and trigger callbacks, which leave their
 * effect in the shake and the ford count for the next frame to use. Sound sources are made at
 * creation, particle emitters when first asked for.
 */
#include "platform/physics/VehicleFeedback.h"

#include <algorithm>
#include <cmath>

#include "platform/AudioSource.h"
#include "platform/Collider.h"
#include "platform/Collision.h"
#include "platform/Object.h"
#include "platform/ParticleEffect.h"
#include "platform/Runtime.h"
#include "platform/physics/VehicleController.h"
#include "platform/terrain/Terrain.h"

namespace tp {

namespace {

const char* rollClip(Surface s) {
    switch (s) {
        case Surface::Trail: return "RollTrail";
        case Surface::Grass: return "RollGrass";
        case Surface::Sand:
        case Surface::Snow: return "RollSand";
        case Surface::Water: return "RollWater";
    }
    // Reached only by a value without a case above, so a newly added surface rolls with the trail
    // sound until it gets one.
    return "RollTrail";
}

AudioSource& addLoop(Runtime& rt, Object& on, const char* clip) {
    auto& s = on.attach<AudioSource>();
    s.clip = rt.services().audio().findClip(clip);
    s.loop = true;
    // Loops start silent; sounds sets their volume every frame.
    s.volume = 0;
    s.spatial = true;
    s.playWhenShown = true;
    return s;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void VehicleFeedback::onCreate() {
    auto& rt = runtime();
    Object& self = object();
    Object* audio = self.find(VehicleController::kAudioObjectName);
    if (!audio) audio = &rt.world().createObject(VehicleController::kAudioObjectName, &self);
    // The engine is the audio object's first source (the level switches it
    // by showing and hiding that object).
    if (auto* engine = audio->findComponent<AudioSource>()) engine_ = engine->ref<AudioSource>();
    // These sources are added after the engine lookup; otherwise, on an audio child without an
    // engine, the lookup would take the skid loop for it. With no engine found, engine_ stays
    // empty and sounds passes over it.
    for (auto [slot, clip] : {std::pair{&skid_, "Skid"}, std::pair{&roll_, "RollTrail"}}) {
        AudioSource& s = addLoop(rt, *audio, clip);
        // On a hidden object the start is left to playWhenShown.
        if (s.clip && audio->shownInTree()) s.play();
        *slot = s.ref<AudioSource>();
    }
    // This source has no clip of its own: onContact hands it one for each knock.
    auto& knock = audio->attach<AudioSource>();
    knock.spatial = true;
    knock_ = knock.ref<AudioSource>();
    // Room for the full ring up front, so addMark never has to reallocate while driving.
    marks_.reserve(kMaxMarks);
}

// Makes the emitter on first use and remembers it in the slot; if that emitter is gone, the next
// call makes another. The settings here apply only at creation, with rate 0 so that nothing is
// emitted until the caller sets a rate. The result is never null.
ParticleEffect* VehicleFeedback::effect(Ref<ParticleEffect>& slot, const char* name, const char* kind) {
    if (auto* e = slot.get()) return e;
    auto& o = runtime().world().createObject(name, &object());
    auto& e = o.attach<ParticleEffect>();
    e.effect = kind;
    e.playWhenShown = false;
    e.loop = true;
    e.rate = 0;
    e.radius = 0.3f;
    slot = e.ref<ParticleEffect>();
    return &e;
}

// The first match wins: a water volume, then the terrain's water level, then the road, then the
// theme. Without a visible terrain the ground counts as trail.
Surface VehicleFeedback::surfaceAt(const Vec3& p) {
    if (fords_ > 0) return Surface::Water;
    if (!lookedForTerrain_) {
        // Set before the search, so a scene without terrain is searched once and not every frame.
        lookedForTerrain_ = true;
        if (auto* t = Terrain::find(runtime())) terrain_ = t->ref<Terrain>();
    }
    auto* t = terrain_.get();
    if (!t || !t->isShownAndEnabled()) return Surface::Trail;
    const Heightfield& field = t->heightfield();
    Vec3 o = t->object().transform().position();
    // Water must stand more than 0.15 above the point: for a vehicle at height 10, a level of 10.2
    // counts and 10.1 does not.
    if (auto level = field.waterLevel(); level && o.y + *level > p.y + 0.15f) return Surface::Water;
    // Half the road's width plus a margin of 0.5, so a road 6 wide counts out to 3.5 from its
    // middle.
    if (field.hasRoad() && field.roadDistance(p.x - o.x, p.z - o.z) <= field.roadWidth() * 0.5f + 0.5f) return Surface::Trail;
    if (t->theme == "desert" || t->theme == "canyon") return Surface::Sand;
    if (t->theme == "snow" || t->theme == "alpine") return Surface::Snow;
    return Surface::Grass;
}

void VehicleFeedback::onFrame() {
    auto* vc = findComponent<VehicleController>();
    float dt = runtime().time().deltaTime;
    // A frame with no time in it must stop here, because lean divides by dt.
    if (!vc || dt <= 0) return;
    const Transform& t = object().transform();
    Surface s = surfaceAt(t.position());
    surface = int(s);
    // The worst tyre on the ground: its own slide, or the whole vehicle
    // going sideways.
    Vec3 right = t.rotation() * Vec3(1, 0, 0);
    // Sideways speed counts from 1.5 m/s and is full at 5.5, so 3.5 m/s gives 0.5. It is measured
    // even with all wheels in the air; sounds and leaveMarks check the contacts themselves.
    float sideways = clamp01((std::abs(glm::dot(vc->velocity, right)) - 1.5f) / 4.0f);
    float slip = 0;
    for (int i = 0; i < 4; ++i)
        if (vc->wheelContacts & (1 << i)) slip = std::max(slip, 1.0f - vc->wheelGrip[size_t(i)]);
    slip = std::max(slip, sideways);
    sounds(*vc, slip, s, dt);
    dust(*vc, s);
    leaveMarks(*vc, slip, s);
    lean(*vc, dt);
    // The exponential makes the decay independent of frame rate: 0.1 s halves the shake, whether
    // in one frame or two. It would never reach zero by itself, hence the cut-off below.
    shake *= std::exp(-7.0f * dt);
    if (shake < 1e-3f) shake = 0;
}

void VehicleFeedback::sounds(const VehicleController& vc, float slip, Surface s, float dt) {
    VehicleSound::Drive d;
    d.rpm = vc.engineRpm;
    d.throttle = vc.throttleInput;
    d.speedKmh = vc.speedKmh;
    d.topSpeedKmh = vc.effectiveTuning().maxSpeedKmh;
    d.slip = slip;
    d.surface = s;
    d.onGround = vc.wheelContacts != 0;
    d.engineRunning = vc.engineRunning;
    voices_ = sound_.update(d, dt);
    if (auto* e = engine_.get()) {
        e->pitch = voices_.enginePitch;
        // The same 0.6 the controller gives the engine source at creation, here as the ceiling for
        // the computed volume.
        e->volume = 0.6f * voices_.engineVolume;
    }
    if (auto* k = skid_.get()) {
        k->pitch = voices_.skidPitch;
        k->volume = voices_.skidVolume;
    }
    if (auto* r = roll_.get()) {
        // The clip changes only with the surface, as restarting it each frame would keep it at its
        // beginning. rolling_ starts as Trail to match the clip chosen in onCreate.
        if (s != rolling_) {
            rolling_ = s;
            r->clip = runtime().services().audio().findClip(rollClip(s));
            if (r->isPlaying && r->clip) r->play();
        }
        r->pitch = voices_.rollPitch;
        r->volume = voices_.rollVolume;
    }
}

void VehicleFeedback::dust(const VehicleController& vc, Surface s) {
    float speed = std::abs(vc.speedKmh);
    bool grounded = vc.wheelContacts != 0;
    float amount = s == Surface::Sand ? 1.4f : s == Surface::Snow ? 1.0f : s == Surface::Trail ? 1.0f : s == Surface::Grass ? 0.3f : 0.0f;
    auto* d = effect(dust_, "Dust", "dust");
    // Dust begins at 8 km/h and is full at 48. On sand at 28 km/h the rate is 22 * 1.4 * 0.5 =
    // 15.4; on water the amount is 0.
    d->rate = grounded ? 22.0f * amount * clamp01((speed - 8.0f) / 40.0f) : 0.0f;
    d->isPlaying = d->rate > 0;
    // Indexed by the Surface value, so the entries must keep the enum's order, and a new surface
    // needs one here.
    static const Color kColors[] = {{0.72f, 0.62f, 0.46f, 0.32f}, {0.55f, 0.5f, 0.36f, 0.25f}, {0.86f, 0.76f, 0.56f, 0.32f},
                                    {0.95f, 0.97f, 1.0f, 0.4f}, {0.8f, 0.9f, 1.0f, 0.4f}};
    d->color = kColors[int(s)];
    auto* w = effect(splash_, "Splash", "splash");
    w->rate = s == Surface::Water ? 90.0f * clamp01((speed - 6.0f) / 30.0f) : 0.0f;
    w->isPlaying = w->rate > 0;
    // Behind the rear axle, where the wheels throw it up.
    float rear = 0;
    VehicleTuning tuning = vc.effectiveTuning();
    // Forward is +z, so the smallest z is the rearmost wheel.
    for (const Vec3& p : tuning.wheelPositions) rear = std::min(rear, p.z);
    d->object().transform().localPosition = Vec3(0, 0.2f, rear - tuning.wheelRadius);
    w->object().transform().localPosition = Vec3(0, 0.3f, rear);
}

// The list grows to kMaxMarks and then overwrites the oldest. The index advances while filling
// too, so it is back at 0, the oldest mark, just when the list is full. From then on position no
// longer tells age; the serial does.
void VehicleFeedback::addMark(const TyreMark& m) {
    if (marks_.size() < kMaxMarks)
        marks_.push_back(m);
    else
        marks_[nextMark_] = m;
    nextMark_ = (nextMark_ + 1) % kMaxMarks;
}

void VehicleFeedback::leaveMarks(const VehicleController& vc, float slip, Surface s) {
    float width = vc.effectiveTuning().wheelWidth;
    float radius = vc.effectiveTuning().wheelRadius;
    bool sliding = slip > 0.35f && std::abs(vc.speedKmh) > 4.0f && s != Surface::Water;
    for (int i = 0; i < 4; ++i) {
        Object* w = vc.wheel(i);
        bool down = (vc.wheelContacts & (1 << i)) != 0;
        if (!w || !down || !sliding) {
            marking_[size_t(i)] = false;
            continue;
        }
        // The wheel object sits at the hub, so the mark is placed a radius below it, raised by
        // 0.03.
        Vec3 at = w->transform().position() - Vec3(0, radius - 0.03f, 0);
        Vec3& last = lastMark_[size_t(i)];
        float gap = glm::distance(at, last);
        if (!marking_[size_t(i)] || gap > 4.0f) {
            // A fresh start (or a respawn): nothing drawn across the jump.
            marking_[size_t(i)] = true;
            last = at;
            continue;
        }
        // The last point is left alone here, so short moves add up: at 0.1 m a frame, a mark is
        // laid about every fifth frame. Each one starts where the previous ended, which keeps the
        // trail joined.
        if (gap < 0.5f) continue;
        addMark({last, at, width, clamp01(0.4f + slip), ++serial_});
        last = at;
    }
}

void VehicleFeedback::lean(const VehicleController& vc, float dt) {
    // The body sways on its springs against the way it is pushed: out of a
    // turn, back under throttle, forward under the brakes. Drawn only.
    const Transform& t = object().transform();
    Vec3 accel = (vc.velocity - lastVelocity_) / dt;
    // Stored before the respawn test, so a jump spoils only one frame.
    lastVelocity_ = vc.velocity;
    if (glm::length(accel) > 60.0f) accel = Vec3(0);  // a respawn, not a push
    Vec3 right = t.rotation() * Vec3(1, 0, 0), forward = t.rotation() * Vec3(0, 0, 1);
    // A push of 6 m/s² to the right asks for a roll of -3.3 degrees, and anything past about 9 is
    // held at 5.
    float wantRoll = std::clamp(-glm::dot(accel, right) * 0.55f, -5.0f, 5.0f);
    float wantPitch = std::clamp(-glm::dot(accel, forward) * 0.45f, -4.0f, 4.0f);
    if (vc.wheelContacts == 0) wantRoll = wantPitch = 0;
    constexpr float kStiff = 90.0f, kDamp = 11.0f;
    // A long frame is cut to 1/30 s, since a spring this stiff can blow up in large steps. The
    // speed is updated before the angle for the same reason. The damping is below critical, so the
    // body overshoots a little, and the final limits lie one degree beyond the targets to allow
    // for it.
    float h = std::min(dt, 1.0f / 30.0f);
    rollSpeed_ += (kStiff * (wantRoll - bodyRoll) - kDamp * rollSpeed_) * h;
    pitchSpeed_ += (kStiff * (wantPitch - bodyPitch) - kDamp * pitchSpeed_) * h;
    bodyRoll = std::clamp(bodyRoll + rollSpeed_ * h, -6.0f, 6.0f);
    bodyPitch = std::clamp(bodyPitch + pitchSpeed_ * h, -5.0f, 5.0f);
}

void VehicleFeedback::onContact(const Collision& c) {
    float speed = glm::length(c.relativeVelocity);
    float loud = VehicleSound::impactVolume(speed);
    if (loud <= 0) return;
    lastImpact = speed;
    auto* k = knock_.get();
    if (k && k->isShownAndEnabled()) k->playOnce(runtime().services().audio().findClip("Impact"), loud);
    // The larger value is kept, so a light knock cannot cut short the shake of a hard one. It
    // starts above 3 m/s and is full at 12; 7.5 gives 0.5.
    shake = std::max(shake, clamp01((speed - 3.0f) / 9.0f));
    if (speed < 5.0f) return;
    auto* sp = effect(sparks_, "Sparks", "sparks");
    // effect sets its emitters to loop, so this one is turned into a 0.1 s burst. It is moved to
    // the contact point before it plays.
    sp->loop = false;
    sp->duration = 0.1f;
    sp->color = {1.0f, 0.75f, 0.3f, 1};
    sp->rate = 40.0f + 25.0f * speed;
    sp->object().transform().setPosition(c.point);
    sp->Play();
}

void VehicleFeedback::onTriggerEntered(Collider& c) {
    // Counted rather than flagged, so leaving one water volume while still inside another keeps
    // the surface as water.
    if (c.object().name == "Water") ++fords_;
}

void VehicleFeedback::onTriggerLeft(Collider& c) {
    // Held at zero, because a negative count would swallow the next entry.
    if (c.object().name == "Water") fords_ = std::max(0, fords_ - 1);
}

void VehicleFeedback::describe(TypeBuilder<VehicleFeedback>& t) {
    t.state("bodyRoll", &VehicleFeedback::bodyRoll)
        .state("bodyPitch", &VehicleFeedback::bodyPitch)
        .state("shake", &VehicleFeedback::shake)
        .state("surface", &VehicleFeedback::surface)
        .state("lastImpact", &VehicleFeedback::lastImpact);
}

}  // namespace tp
