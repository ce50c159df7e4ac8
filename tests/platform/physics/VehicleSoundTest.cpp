/*
 * Feeds driving states to the sound model and checks the voices it gives back. Most checks go
 * through settle, which repeats one Drive in 20 ms steps and judges only the last result. The
 * model keeps state between updates, so steps that share a VehicleSound follow on from each other,
 * while each surface case starts with a new one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/VehicleSound.h"

namespace tp {
namespace {

VehicleSound::Voices settle(VehicleSound& s, VehicleSound::Drive d, float seconds = 2) {
    VehicleSound::Voices v;
    // The default 2 seconds makes about 100 updates. A duration of 0 makes none.
    for (float t = 0; t < seconds; t += 0.02f) v = s.update(d, 0.02f);
    return v;
}

TEST(VehicleSound, TheEnginesPitchRisesWithoutStepsAndTheLimiterBeatsAtTheTop) {
    VehicleSound s;
    VehicleSound::Drive d;
    d.throttle = 1;
    d.topSpeedKmh = 100;
    float last = 0;
    // Climbing through a gear: every small step of the engine's speed is heard.
    for (int i = 0; i <= 20; ++i) {
        // Runs from 0.3 up to 0.9, short of the 1 at which the limiter is tested below.
        d.rpm = 0.3f + 0.03f * float(i);
        d.speedKmh = 40 + float(i);
        float p = settle(s, d, 0.5f).enginePitch;
        EXPECT_GT(p, last);
        // The first pitch is compared with 0, so its size says nothing about a step.
        if (i > 0) {
            EXPECT_LT(p - last, 0.1f);
        }
        last = p;
    }
    // The same engine speed in a higher gear sounds higher (the road speed's share).
    d.rpm = 0.5f;
    d.speedKmh = 20;
    float low = settle(s, d).enginePitch;
    d.speedKmh = 80;
    EXPECT_GT(settle(s, d).enginePitch, low + 0.2f);
    // At the top with the throttle held the limiter cuts in and out.
    d.rpm = 1;
    int cuts = 0, open = 0;
    // One second in 10 ms steps with the same input; each state must hold for more than 20 of
    // them.
    for (int i = 0; i < 100; ++i) (s.update(d, 0.01f).limiter ? cuts : open)++;
    EXPECT_GT(cuts, 20);
    EXPECT_GT(open, 20);
    d.engineRunning = false;
    EXPECT_EQ(settle(s, d).engineVolume, 0);
}

TEST(VehicleSound, TheTyresSquealInASlideAndTheWheelsRollBySurface) {
    struct Case {
        float slip, speed;
        Surface surface;
        bool squeal;
    };
    const Case cases[] = {
        {0.0f, 60, Surface::Trail, false},  {0.9f, 60, Surface::Trail, true},  {0.9f, 1, Surface::Trail, false},
        {0.9f, 60, Surface::Sand, true},    {0.9f, 60, Surface::Water, false},
    };
    for (const Case& c : cases) {
        VehicleSound s;
        VehicleSound::Drive d;
        d.slip = c.slip;
        d.speedKmh = c.speed;
        d.surface = c.surface;
        auto v = settle(s, d);
        EXPECT_EQ(v.skidVolume > 0.1f, c.squeal) << "slip " << c.slip << " speed " << c.speed << " surface " << int(c.surface);
        EXPECT_EQ(v.rollVolume > 0.1f, c.speed > 10) << int(c.surface);
    }
    // Off the ground nothing rolls, except through water.
    VehicleSound s;
    VehicleSound::Drive d;
    d.speedKmh = 50;
    d.onGround = false;
    EXPECT_EQ(settle(s, d).rollVolume, 0);
}

TEST(VehicleSound, AKnockIsLouderTheHarderTheHitAndATouchIsSilent) {
    EXPECT_EQ(VehicleSound::impactVolume(0.5f), 0);
    // NaN fails every ordered comparison, so a plain "softer than" test would let it through.
    EXPECT_EQ(VehicleSound::impactVolume(std::nanf("")), 0);
    float last = 0;
    for (float v = VehicleSound::kSoftestImpact; v < 30; v += 2) {
        float loud = VehicleSound::impactVolume(v);
        EXPECT_GE(loud, last);
        EXPECT_LE(loud, 1);
        last = loud;
    }
    // The last speed tried is within 2 of 30 and must already give full loudness.
    EXPECT_EQ(last, 1);
}

}  // namespace
}  // namespace tp
