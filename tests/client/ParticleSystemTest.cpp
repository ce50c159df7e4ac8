/*
 * Drives the particle simulation by hand with chosen time steps, without drawing anything, and
 * checks how many particles live and which way they move. A test creates an effect, starts it, and
 * passes it with an origin to each update; particles belong to the system and not to the effect,
 * so they carry on after it stops or is destroyed.
 */
#include "ClientTestSupport.h"

#include "app/client/ParticleSystem.h"
#include "platform/Object.h"
#include "platform/ParticleEffect.h"
#include "platform/World.h"

namespace tp::client {
namespace {

using test::ClientRuntimeTest;

class ParticleSystemTest : public ClientRuntimeTest {
protected:
    ParticleEffect& effect(const std::string& kind, float rate, bool loop) {
        auto& o = rt->world().createObject(kind);
        auto& e = o.attach<ParticleEffect>();
        e.effect = kind;
        e.rate = rate;
        e.loop = loop;
        // Stopping it here means a test sees no particles until it calls Play itself.
        e.Stop();  // it played on being shown
        return e;
    }
    void step(ParticleEffect& e, float dt, int n = 1) {
        for (int i = 0; i < n; ++i) world.update({{&e, glm::vec3(0)}}, dt);
    }
    ParticleSystem world{1.0f, glm::vec3(0, 1, 0)};
};

TEST_F(ParticleSystemTest, PlayBurstsAndAPlayingEffectKeepsEmittingAtItsRate) {
    ParticleEffect& e = effect("coins", 50, true);
    step(e, 0.1f);
    EXPECT_TRUE(world.particles().empty());
    e.Play();
    step(e, 0.01f);
    // The burst appears on the first update after Play. It is measured so that the later count can
    // be relative to it.
    size_t burst = world.particles().size();
    EXPECT_GE(burst, 12u);
    step(e, 0.01f, 50);  // half a second at 50 a second, minus what has aged out
    EXPECT_NEAR(double(world.particles().size()), double(burst + 25), 3.0);
    e.Stop();
    step(e, 0.05f, 60);  // three seconds: everything has lived its life
    EXPECT_TRUE(world.particles().empty());
}

TEST_F(ParticleSystemTest, AFrozenGameFreezesTheParticles) {
    ParticleEffect& e = effect("confetti", 40, true);
    e.Play();
    step(e, 0.02f, 5);
    // A copy, since the updates below work on the system's own list.
    auto before = world.particles();
    ASSERT_FALSE(before.empty());
    // The effect is still playing, so a zero step must neither emit, move nor age anything.
    step(e, 0, 30);
    ASSERT_EQ(world.particles().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(world.particles()[i].position, before[i].position);
}

TEST_F(ParticleSystemTest, ParticlesFallUnlessTheyRise) {
    ParticleEffect& mud = effect("mud", 0, false);
    mud.Play();
    step(mud, 0.01f);
    step(mud, 0.05f, 12);  // 0.6 s: past the top of the throw
    ASSERT_FALSE(world.particles().empty());
    for (const Particle& p : world.particles()) EXPECT_LT(p.velocity.y, 0);
    // Without this, the falling mud would be counted among the rising particles below.
    world.clear();
    ParticleEffect& unlock = effect("unlock", 0, false);
    unlock.Play();
    step(unlock, 0.01f);
    step(unlock, 0.05f, 10);
    ASSERT_FALSE(world.particles().empty());
    for (const Particle& p : world.particles()) EXPECT_GT(p.velocity.y, 0);
}

TEST_F(ParticleSystemTest, AnEffectIsCappedAndItsParticlesOutliveIt) {
    ParticleEffect& e = effect("snow", 100000, true);
    e.Play();
    // Asks for 100000 * 0.05 = 5000 particles a step, 50000 in all, so the cap decides the count.
    step(e, 0.05f, 10);
    EXPECT_EQ(world.particles().size(), ParticleSystem::kMaxPerEffect);
    rt->world().destroy(e.object());
    rt->frame();
    // The effect is gone, so e must not be used any more and the updates get an empty list.
    world.update({}, 0.05f);
    EXPECT_FALSE(world.particles().empty());
    // Ten seconds in steps of 0.05, enough for the last flake to age out.
    for (int i = 0; i < 200; ++i) world.update({}, 0.05f);
    EXPECT_TRUE(world.particles().empty());
}

TEST_F(ParticleSystemTest, ACanvasSystemThrowsUpwardsOnTheScreen) {
    ParticleSystem ui(100.0f, glm::vec3(0, -1, 0));
    ParticleEffect& e = effect("confetti", 0, false);
    e.Play();
    ui.update({{&e, glm::vec3(500, 500, 0)}}, 0.01f);
    // The short first step releases the burst; this one gives it time to travel. The mean is
    // compared because single pieces may fly downwards.
    ui.update({{&e, glm::vec3(500, 500, 0)}}, 0.1f);
    ASSERT_FALSE(ui.particles().empty());
    float meanY = 0;
    for (const Particle& p : ui.particles()) meanY += p.position.y;
    EXPECT_LT(meanY / float(ui.particles().size()), 500.0f);  // y grows downwards on a screen
}

}  // namespace
}  // namespace tp::client
