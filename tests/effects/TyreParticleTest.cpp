/*
 * Checks the mud and water effects that a trigger volume switches when a tyre enters or leaves.
 * The volume's object name picks the effect and the collider's tag decides whether it counts.
 * Splashes belong to the volume, the vehicle's spray is reached through the level manager's
 * player, and the waterfall sound belongs to the manager. The tests call the trigger methods
 * directly, so no physics step is needed.
 */
#include "EffectsFixture.h"
#include "effects/TyreParticle.h"
#include "level/Manager.h"
#include "level/Player.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"

using trailpark::TyreParticle;

namespace {

// A level manager with its waterfall sound, a vehicle with its spray, and
// tyre colliders to drive into volumes.
class TyreParticleTest : public EffectsTest {
protected:
    // All effect objects start hidden, so whatever is shown later was switched on by a volume.
    void SetUp() override {
        EffectsTest::SetUp();
        manager = &rt->world().createObject("LevelManager").attach<trailpark::Manager>();
        manager->WaterFallAudio = hidden("WaterFall").ref();
        auto& car = rt->world().createObject("Car");
        mud = &hidden("MudParticles", &car);
        water = &hidden("WaterParticles", &car);
        auto& player = car.attach<trailpark::Player>();
        player.mudParticles = mud->ref();
        player.waterParticles = water->ref();
        for (int i = 0; i < 2; ++i) tyres.push_back(&collider("Tyre" + std::to_string(i), "Wheel", &car));
    }

    tp::Collider& collider(const std::string& name, const std::string& tag, tp::Object* parent = nullptr) {
        auto& o = rt->world().createObject(name, parent);
        o.tag = tag;
        return o.attach<tp::BoxCollider>();
    }

    // The name passed in matters: "Mud" and "Water" choose an effect, and another name such as
    // "Puddle" does nothing.
    TyreParticle& volume(const std::string& name) {
        auto& o = rt->world().createObject(name);
        o.attach<tp::BoxCollider>().isTrigger = true;
        auto& tyre = o.attach<TyreParticle>();
        tyre.collsiontag = "Wheel";
        tyre.mudSplasher = hidden("MudSplash", &o).ref();
        tyre.waterSplasher = hidden("WaterSplash", &o).ref();
        return tyre;
    }

    // What is shown: vehicle mud, mud splash, vehicle water, water splash, waterfall.
    std::vector<bool> shown(TyreParticle& v) const {
        // The expected lists in the tests rely on this order, so a new entry has to be added to
        // them too.
        return {mud->shownSelf(), v.mudSplasher->shownSelf(), water->shownSelf(), v.waterSplasher->shownSelf(),
                manager->WaterFallAudio->shownSelf()};
    }

    trailpark::Manager* manager = nullptr;
    tp::Object* mud = nullptr;
    tp::Object* water = nullptr;
    std::vector<tp::Collider*> tyres;
};

TEST_F(TyreParticleTest, MudSpraysUntilTheFirstTyreLeaves) {
    auto& v = volume("Mud");
    v.onTriggerEntered(*tyres[0]);
    v.onTriggerEntered(*tyres[1]);
    EXPECT_EQ(shown(v), (std::vector<bool>{true, true, false, false, false}));
    // Every tyre switches the effects: one tyre out, with another still in, ends them.
    v.onTriggerLeft(*tyres[0]);
    EXPECT_EQ(shown(v), (std::vector<bool>(5, false)));
}

TEST_F(TyreParticleTest, WaterSpraysSplashesAndSoundsTheWaterfall) {
    auto& v = volume("Water");
    v.onTriggerEntered(*tyres[0]);
    // Water also turns on the waterfall sound, which mud leaves off, and leaving ends all three.
    EXPECT_EQ(shown(v), (std::vector<bool>{false, false, true, true, true}));
    v.onTriggerLeft(*tyres[0]);
    EXPECT_EQ(shown(v), (std::vector<bool>(5, false)));
}

TEST_F(TyreParticleTest, OtherTagsOtherVolumesAndNoManagerChangeNothing) {
    auto& mudVolume = volume("Mud");
    // The volume reacts to colliders tagged "Wheel", so the vehicle's body passes through without
    // effect.
    mudVolume.onTriggerEntered(collider("Body", "Player"));
    EXPECT_EQ(shown(mudVolume), (std::vector<bool>(5, false)));

    auto& puddle = volume("Puddle");
    puddle.onTriggerEntered(*tyres[0]);
    EXPECT_EQ(shown(puddle), (std::vector<bool>(5, false)));

    // Fetched while the manager still exists, since it is reached through the manager; the object
    // itself is separate and outlives it.
    auto* waterfall = manager->WaterFallAudio.get();
    rt->world().destroy(manager->object());
    rt->frame();
    // The shared instance must be empty first, or the checks below would not cover the case
    // without a manager.
    ASSERT_FALSE(trailpark::Manager::Instance);
    auto& lake = volume("Water");
    lake.onTriggerEntered(*tyres[0]);
    // Without a manager even the volume's own splash stays hidden, unlike the case below where
    // only the player is absent.
    EXPECT_FALSE(lake.waterSplasher->shownSelf());
    EXPECT_FALSE(water->shownSelf());
    EXPECT_FALSE(waterfall->shownSelf());
}

TEST_F(TyreParticleTest, AVolumeStillSplashesBeforeAnyVehicleIsInPlay) {
    // The manager stays but has no player, so the splash still shows and the vehicle's spray is
    // skipped.
    manager->Player = nullptr;
    auto& v = volume("Mud");
    v.onTriggerEntered(*tyres[0]);
    EXPECT_TRUE(v.mudSplasher->shownSelf());
    EXPECT_FALSE(mud->shownSelf());
}

}  // namespace
