#include "LevelFixture.h"
#include "level/ParkingPoint.h"
#include "platform/CutscenePlayer.h"
#include "platform/Image.h"
#include "platform/physics/VehicleController.h"

using trailpark::ParkingPoint;

namespace {

class ParkingTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        startArena();
        park = obj("Parking").GetComponent<ParkingPoint>();
        bar = obj("Hud/ParkingBar").GetComponent<tp::Image>();
        engine = vehicle()->GetComponent<tp::VehicleController>();
        manager().OnLevelComplete.AddListener([this] { ++completions; });
    }
    ParkingPoint* park = nullptr;
    tp::Image* bar = nullptr;
    tp::VehicleController* engine = nullptr;
    int completions = 0;
};

TEST_F(ParkingTest, OneWheelStandingInsideFillsTheBarInOneOverSpeedSeconds) {
    auto& wheel = volume("FrontLeft", "Wheel");
    park->OnTriggerEnter(wheel);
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
    park->OnTriggerEnter(wheel);
    runSeconds(1.5);
    EXPECT_NEAR(bar->fillAmount, 0.75f, 0.01f);
    park->OnTriggerExit(wheel);
    rt->frame();
    EXPECT_EQ(bar->fillAmount, 0);
    EXPECT_TRUE(engine->engineRunning);
    park->OnTriggerEnter(wheel);
    runSeconds(1.5);
    EXPECT_FALSE(park->Parked);
    runSeconds(0.55);
    EXPECT_TRUE(park->Parked);
}

TEST_F(ParkingTest, OnlyWheelsCount) {
    park->OnTriggerEnter(volume("Body", "Player"));
    runSeconds(3);
    EXPECT_EQ(park->collisionCount, 0);
    EXPECT_FALSE(park->Parked);
    EXPECT_TRUE(engine->engineRunning);
}

TEST_F(ParkingTest, AfterParkingLeavingResetsTheBarButDoesNotCompleteAgain) {
    auto& a = volume("FrontLeft", "Wheel");
    auto& b = volume("FrontRight", "Wheel");
    park->OnTriggerEnter(a);
    park->OnTriggerEnter(b);
    runSeconds(2.1);
    ASSERT_TRUE(park->Parked);
    park->OnTriggerExit(a);
    rt->frame();
    EXPECT_FALSE(engine->engineRunning) << "one wheel still inside holds the engine";
    park->OnTriggerExit(b);
    rt->frame();
    EXPECT_EQ(bar->fillAmount, 0);
    EXPECT_TRUE(engine->engineRunning);
    park->OnTriggerEnter(a);
    runSeconds(3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(engine->engineRunning);
}

TEST_F(ParkingTest, WithoutTheEventTheCompletionEffectAndCutscenePlay) {
    auto& director = rt->createObject("Finale").AddComponent<tp::CutscenePlayer>();
    park->completecheck = false;
    park->completeDirector = director.ref<tp::CutscenePlayer>();
    park->OnTriggerEnter(volume("FrontLeft", "Wheel"));
    runSeconds(2.1);
    EXPECT_TRUE(park->Parked);
    EXPECT_TRUE(shown("Parking/Confetti"));
    EXPECT_TRUE(director.playing);
    EXPECT_EQ(completions, 0) << "the cutscene's end completes the level";
}

}  // namespace
