#include "platform/physics/VehicleSound.h"

#include <algorithm>
#include <cmath>

namespace tp {

namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

VehicleSound::Voices VehicleSound::update(const Drive& d, float dt) {
    Voices v;
    float load = std::abs(d.throttle);
    float speed = std::abs(d.speedKmh);
    if (d.engineRunning) {
        // The controller's engine speed already climbs through each gear and
        // drops at the change; the pitch follows it without steps, a little
        // quicker up than down as a real engine does, and rises with the road
        // speed from gear to gear.
        float share = clamp01(speed / std::max(1.0f, d.topSpeedKmh));
        float target = kIdlePitch + (kTopPitch - kIdlePitch) * (0.65f * clamp01(d.rpm) + 0.35f * share) + 0.04f * load;
        float rate = target > pitch_ ? 10.0f : 6.0f;
        pitch_ += (target - pitch_) * clamp01(rate * dt);
        v.engineVolume = 0.35f + 0.4f * load + 0.25f * clamp01(d.rpm);
        // At the top of the last gear with the throttle held the limiter cuts
        // the fuel some fifteen times a second: a rough, beating note.
        if (d.rpm > 0.97f && load > 0.5f) {
            limiterPhase_ = std::fmod(limiterPhase_ + dt * 15.0f, 1.0f);
            v.limiter = limiterPhase_ < 0.45f;
        } else {
            limiterPhase_ = 0;
        }
        v.enginePitch = pitch_ - (v.limiter ? 0.06f : 0.0f);
        if (v.limiter) v.engineVolume *= 0.7f;
    } else {
        pitch_ = kIdlePitch;
        v.enginePitch = kIdlePitch;
    }
    v.engineVolume = clamp01(v.engineVolume);

    // A slide heard only when moving; water takes the squeal away.
    float moving = clamp01((speed - 3.0f) / 10.0f);
    if (d.onGround && d.surface != Surface::Water) {
        float slide = clamp01((d.slip - 0.2f) / 0.5f) * moving;
        // Loose ground hisses rather than squeals.
        v.skidVolume = slide * (d.surface == Surface::Trail ? 0.8f : 0.45f);
        v.skidPitch = 0.9f + 0.25f * clamp01(speed / 80.0f) + (d.surface == Surface::Trail ? 0.1f : -0.15f);
    }
    if (d.onGround || d.surface == Surface::Water) {
        float k = clamp01(speed / 70.0f);
        float loud = d.surface == Surface::Water ? 0.9f : d.surface == Surface::Trail ? 0.6f : 0.5f;
        v.rollVolume = loud * std::sqrt(k) * clamp01(speed / 2.0f);
        v.rollPitch = 0.75f + 0.6f * k;
    }
    return v;
}

float VehicleSound::impactVolume(float speed) {
    if (!(speed >= kSoftestImpact)) return 0;
    return std::clamp(0.2f + (speed - kSoftestImpact) / 9.0f, 0.2f, 1.0f);
}

}  // namespace tp
