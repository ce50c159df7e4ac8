#pragma once
#include <cstdint>

namespace tp {

// What the wheels roll on, for the rolling noise and the dust.
enum class Surface : uint8_t { Trail, Grass, Sand, Snow, Water };

// The vehicle's sound as numbers: from the engine's speed, the throttle,
// the road speed, the tyres' slip and the surface, what its engine, skid and
// rolling voices play at; and how loud a knock of a given strength is. No
// sound is played here, so it is the same on every device and in tests.
class VehicleSound {
public:
    struct Drive {
        float rpm = 0;        // 0 .. 1 as the controller reads it; 0 with the engine off
        float throttle = 0;   // -1 .. 1
        float speedKmh = 0;   // along the vehicle, signed
        float topSpeedKmh = 100;
        float slip = 0;       // 0 gripping .. 1 sliding, the worst wheel on the ground
        Surface surface = Surface::Trail;
        bool onGround = true;
        bool engineRunning = true;
    };
    struct Voices {
        float enginePitch = 1, engineVolume = 0;
        float skidPitch = 1, skidVolume = 0;
        float rollPitch = 1, rollVolume = 0;
        bool limiter = false;  // the rev limiter is cutting in this instant
    };

    static constexpr float kIdlePitch = 0.65f;
    static constexpr float kTopPitch = 1.9f;

    // `dt` seconds since the last call (game time: a paused game holds it).
    Voices update(const Drive& d, float dt);

    // The loudness (0 .. 1) of a knock at `speed` m/s against what it hit; 0
    // for a touch too soft to hear.
    static float impactVolume(float speed);
    static constexpr float kSoftestImpact = 2.0f;

private:
    float pitch_ = kIdlePitch;
    float limiterPhase_ = 0;
};

}  // namespace tp
