/*
 * Lets a physics system raise the trigger events for coins, fall volumes and the parking point,
 * instead of calling the handlers by hand. Each test overlaps the vehicle with a volume, runs some
 * simulated time and checks the level's reaction.
 */
#include "LevelFixture.h"
#include "level/ParkingPoint.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

// The vehicle's triggers through the real physics: the body and each wheel
// report their own entries, and the level must see the vehicle once.
class PhysicsFlow : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        rt->services().addSystem(std::make_shared<tp::PhysicsSystem>());
        startArena();
        auto& ground = rt->world().createObject("Ground");
        // With a height of 1 and its centre at -0.5, the ground has its top at y = 0.
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.attach<tp::BoxCollider>().size = {200, 1, 200};
        manager().OnLevelFailed.addCall([this] { ++failures; });
        runSeconds(1);  // the vehicle settles on the ground
    }
    tp::Collider& volumeAtVehicle(const std::string& name, const std::string& tag, tp::Vec3 size) {
        auto& c = volume(name, tag);
        c.object().transform().setPosition(vehicle()->transform().position());
        // The cast relies on volume() creating a box collider. The sizes passed in are large
        // enough to surround the vehicle, so several of its parts enter at once.
        static_cast<tp::BoxCollider&>(c).size = size;
        return c;
    }
    void place(tp::Vec3 at) {
        vehicle()->findComponent<tp::Body>()->teleport(at, tp::Quat(1, 0, 0, 0));
    }
    int failures = 0;
};

TEST_F(PhysicsFlow, ACoinUnderTheWholeVehicleCountsOnce) {
    volumeAtVehicle("Coin1", "Coin", {6, 4, 8});
    runSeconds(0.2);
    EXPECT_EQ(manager().totalcollectedcoin, 1);
    EXPECT_EQ(rt->world().findPath("Coin1"), nullptr);
}

TEST_F(PhysicsFlow, DrivingIntoAFallVolumeFailsOncePerEntry) {
    volumeAtVehicle("Cliff", "Fall", {6, 4, 8});
    runSeconds(0.5);
    EXPECT_EQ(failures, 1);
    // 30 units aside is well outside the 6 wide volume, so the whole vehicle leaves and the return
    // counts as a new entry.
    place({30, 0.5f, 0});
    runSeconds(0.5);
    place({0, 0.5f, 0});
    runSeconds(0.5);
    EXPECT_EQ(failures, 2);
}

TEST_F(PhysicsFlow, StandingOnTheParkingPointCompletesTheLevel) {
    place(obj("Parking").transform().position() + tp::Vec3(0, 0.5f, 0));
    runSeconds(0.5);
    auto* park = obj("Parking").findComponent<trailpark::ParkingPoint>();
    EXPECT_GE(park->collisionCount, 1);
    // Together with the 0.5 s above this leaves a margin over the 2 s the bar needs.
    runSeconds(2.2);
    EXPECT_TRUE(park->Parked);
    EXPECT_TRUE(manager().check);
}

}  // namespace
