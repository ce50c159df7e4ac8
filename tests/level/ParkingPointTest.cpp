/*
 * Checks how wheels standing in the parking volume hold the engine, fill the bar and finally
 * complete the level. The tests call the trigger handlers directly with volumes they create, then
 * run frames so that the parking point can advance. The fixture counts completion events, since
 * completing twice would be as wrong as not at all.
 */
#include "LevelFixture.h"
#include "level/ParkingPoint.h"
#include "platform/CutscenePlayer.h"
#include "platform/Image.h"
#include "platform/World.h"
#include "platform/physics/VehicleController.h"

using trailpark::ParkingPoint;

namespace {

class ParkingTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        startArena();
        // Looked up after startArena(), because these objects belong to the scene it sets up. The
        // pointers are raw, so a test that loads another scene must not go on using them.
        park = obj("Parking").findComponent<ParkingPoint>();
        bar = obj("Hud/ParkingBar").findComponent<tp::Image>();
        engine = vehicle()->findComponent<tp::VehicleController>();
        manager().OnLevelComplete.addCall([this] { ++completions; });
    }
    ParkingPoint* park = nullptr;
    tp::Image* bar = nullptr;
    tp::VehicleController* engine = nullptr;
    int completions = 0;
};

TEST_F(ParkingTest, OneWheelStandingInsideFillsTheBarInOneOverSpeedSeconds) {
    // The bar fills by half per second: 1.9 s give 0.95, and the further 0.15 s pass the full mark
    // at 2 s.
    auto& wheel = volume("FrontLeft", "Wheel");
    park->onTriggerEntered(wheel);
    runSeconds(1.9);
    EXPECT_FALSE(park->Parked);
    EXPECT_NEAR(bar->fillAmount, 0.95f, 0.01f);
    EXPECT_FALSE(engine->engineRunning);
    runSeconds(0.15);
    EXPECT_TRUE(park->Parked);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(manager().check);
}

TEST_F(ParkingTest, LeavingBeforeTheBarIsFullStartsAgainFromZero) {
    auto& wheel = volume("FrontLeft", "Wheel");
    park->onTriggerEntered(wheel);
    runSeconds(1.5);
    EXPECT_NEAR(bar->fillAmount, 0.75f, 0.01f);
    // The reset shows after the next frame. The second stay then needs the whole 2 s again: 1.5 s
    // are not enough, though they would be if the earlier 0.75 had been kept.
    park->onTriggerLeft(wheel);
    rt->frame();
    EXPECT_EQ(bar->fillAmount, 0);
    EXPECT_TRUE(engine->engineRunning);
    park->onTriggerEntered(wheel);
    runSeconds(1.5);
    EXPECT_FALSE(park->Parked);
    runSeconds(0.55);
    EXPECT_TRUE(park->Parked);
}

TEST_F(ParkingTest, OnlyWheelsCount) {
    park->onTriggerEntered(volume("Body", "Player"));
    runSeconds(3);
    EXPECT_EQ(park->collisionCount, 0);
    EXPECT_FALSE(park->Parked);
    EXPECT_TRUE(engine->engineRunning);
}

TEST_F(ParkingTest, AfterParkingLeavingResetsTheBarButDoesNotCompleteAgain) {
    auto& a = volume("FrontLeft", "Wheel");
    auto& b = volume("FrontRight", "Wheel");
    park->onTriggerEntered(a);
    // A second wheel does not speed up the bar, but it has to leave too before the engine is
    // released.
    park->onTriggerEntered(b);
    runSeconds(2.1);
    ASSERT_TRUE(park->Parked);
    park->onTriggerLeft(a);
    rt->frame();
    EXPECT_FALSE(engine->engineRunning) << "one wheel still inside holds the engine";
    park->onTriggerLeft(b);
    rt->frame();
    EXPECT_EQ(bar->fillAmount, 0);
    EXPECT_TRUE(engine->engineRunning);
    // Coming back holds the engine again, yet the level is already parked, so the completion count
    // stays at 1.
    park->onTriggerEntered(a);
    runSeconds(3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(engine->engineRunning);
}

TEST_F(ParkingTest, WithoutTheEventTheCompletionEffectAndCutscenePlay) {
    auto& director = rt->world().createObject("Finale").attach<tp::CutscenePlayer>();
    // With completecheck off, parking shows the confetti and starts the director instead of
    // raising the completion event.
    park->completecheck = false;
    park->completeDirector = director.ref<tp::CutscenePlayer>();
    park->onTriggerEntered(volume("FrontLeft", "Wheel"));
    runSeconds(2.1);
    EXPECT_TRUE(park->Parked);
    EXPECT_TRUE(shown("Parking/Confetti"));
    EXPECT_TRUE(director.playing);
    EXPECT_EQ(completions, 0) << "the cutscene's end completes the level";
    EXPECT_FALSE(timer().enabled()) << "no run-out can come during the cutscene";
}

TEST_F(ParkingTest, OutOfTimeTheBarHoldsUntilARevive) {
    park->onTriggerEntered(volume("FrontLeft", "Wheel"));
    runSeconds(0.5);
    // Lets the time run out with the bar at about a quarter. The long wait would otherwise fill
    // it; after the revive the remaining three quarters take 1.5 s, so 1.6 s are enough.
    timer().timer = 0.05f;
    runSeconds(3);
    EXPECT_TRUE(timer().onetime);
    EXPECT_FALSE(park->Parked);
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(bar->fillAmount, 0.25f, 0.02f);
    timer().RevivePlayer();
    runSeconds(1.6);
    EXPECT_TRUE(park->Parked);
    EXPECT_EQ(completions, 1);
}

}  // namespace
