/*
 * Checks how the vehicle's player component turns trigger events into coins, checkpoints, gifts,
 * failures and respawns. Tests hand tagged volumes straight to its enter, stay and leave handlers
 * and then read the manager, the sounds played and the objects in the world. Picked-up objects
 * disappear with the next frame, so a test runs one before looking for them.
 */
#include "LevelFixture.h"
#include "platform/ParticleEffect.h"
#include "platform/Services.h"
#include "platform/World.h"

using trailpark::Player;

namespace {

class PlayerTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        startArena();
        ASSERT_NE(vehicle(), nullptr);
        player = vehicle()->findComponent<Player>();
        manager().OnLevelFailed.addCall([this] { ++failures; });
    }
    // Checkpoints and presents play the same one-shot clip as coins, so this counts pick-ups of
    // all three kinds.
    int coinSounds() {
        int n = 0;
        for (auto& p : rt->services().audio().played())
            if (p.oneShot && p.clip == "Coin") ++n;
        return n;
    }
    // Counts the effects that exist in the world, including those the scene brings along, which is
    // why tests compare with a number taken beforehand.
    int bursts() { return int(rt->world().findAll<tp::ParticleEffect>().size()); }

    Player* player = nullptr;
    int failures = 0;
};

TEST_F(PlayerTest, ACoinCountsOnceWhateverPartOfTheVehicleTouchesIt) {
    auto& coin = volume("Coin1", "Coin");
    coin.object().transform().setPosition({3, 1, 8});
    int before = bursts();
    player->onTriggerEntered(coin);  // the body
    // No frame has run since the first entry, so the coin may still be there; the second touch
    // must be recognised as the same coin and add no count, sound or burst.
    player->onTriggerEntered(coin);  // a wheel, in the same step
    EXPECT_EQ(manager().totalcollectedcoin, 1);
    EXPECT_EQ(text("Hud/Coins"), "1");
    EXPECT_EQ(coinSounds(), 1);
    EXPECT_EQ(bursts(), before + 1);
    rt->frame();
    EXPECT_EQ(rt->world().findPath("Coin1"), nullptr);
    auto* burst = rt->world().findPath("Burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->transform().position(), tp::Vec3(3, 1, 8));
    runSeconds(0.55);
    EXPECT_EQ(rt->world().findPath("Burst"), nullptr);
}

TEST_F(PlayerTest, CoinsFromSeveralPickUpsAddUp) {
    for (int i = 0; i < 3; ++i) player->onTriggerEntered(volume("Coin" + std::to_string(i), "Coin"));
    EXPECT_EQ(manager().totalcollectedcoin, 3);
    EXPECT_EQ(text("Hud/Coins"), "3");
}

TEST_F(PlayerTest, ACheckpointUnderAMovedParentSetsTheRespawnFromItsLocalPose) {
    auto& parent = rt->world().createObject("Route");
    parent.transform().localPosition = {100, 0, 100};
    auto& cp = volume("CP", "Checkpoint", &parent);
    cp.object().transform().localPosition = {5, 1, 7};
    cp.object().transform().localRotation = tp::eulerDegrees(0, 45, 0);
    player->onTriggerEntered(cp);
    EXPECT_EQ(coinSounds(), 1);
    // The spawn point takes the checkpoint's local position raised by 2, (5, 1, 7) becoming (5, 3,
    // 7). The world position, around (105, 1, 107) because of the parent, is not used.
    EXPECT_EQ(obj("Spawn").transform().position(), tp::Vec3(5, 3, 7));
    EXPECT_EQ(manager().sp, tp::eulerDegrees(0, 45, 0));
    EXPECT_TRUE(shown("Hud/CheckPoint"));
    rt->frame();
    EXPECT_EQ(rt->world().findPath("Route/CP"), nullptr);
    // The sign stays for about a second: still visible after 0.9 s, gone after 1.05 s.
    runSeconds(0.9);
    EXPECT_TRUE(shown("Hud/CheckPoint"));
    runSeconds(0.15);
    EXPECT_FALSE(shown("Hud/CheckPoint"));
}

TEST_F(PlayerTest, APresentMarksTheGiftAndBursts) {
    int before = bursts();
    player->onTriggerEntered(volume("Gift", "Present"));
    EXPECT_TRUE(manager().presentcheck);
    EXPECT_EQ(coinSounds(), 1);
    EXPECT_EQ(bursts(), before + 1);
    rt->frame();
    EXPECT_EQ(rt->world().findPath("Gift"), nullptr);
}

// Entries are tracked per volume. Cliff and Gorge each fail once, and since Cliff is then entered
// a second time by another part, it takes two leaves before a new entry fails again.
TEST_F(PlayerTest, EveryEntryIntoAFallVolumeFailsAgain) {
    auto& first = volume("Cliff", "Fall");
    auto& second = volume("Gorge", "Fall");
    player->onTriggerEntered(first);
    player->onTriggerEntered(second);
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(manager().failReason, "fall");
    EXPECT_TRUE(tp::Log::contains("Gorge"));
    // Body and wheel inside the same volume are one entry of the vehicle...
    player->onTriggerEntered(first);
    EXPECT_EQ(failures, 2);
    // ...and once all of it has left, driving in again fails again.
    player->onTriggerLeft(first);
    player->onTriggerLeft(first);
    player->onTriggerEntered(first);
    EXPECT_EQ(failures, 3);
}

TEST_F(PlayerTest, WaterFailsOncePerVehicle) {
    auto& lake = volume("Lake", "Water");
    auto& river = volume("River", "Water");
    // The stay handler runs again and again while the vehicle is in the water. onetime makes the
    // first call the one that fails, and it holds for a different lake or river as well.
    for (int step = 0; step < 20; ++step) player->onTriggerStayed(lake);
    player->onTriggerStayed(river);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(manager().failReason, "water");
    EXPECT_TRUE(player->onetime);
}

TEST_F(PlayerTest, OtherTagsChangeNothing) {
    player->onTriggerEntered(volume("Road", "Untagged"));
    player->onTriggerStayed(volume("Mud", "Mud"));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(manager().totalcollectedcoin, 0);
    EXPECT_EQ(coinSounds(), 0);
}

TEST_F(PlayerTest, RespawnBeforeAnyCheckpointUsesTheSpawnPointsStartingPose) {
    auto* body = vehicle()->findComponent<tp::Body>();
    body->teleport({50, 2, 50}, tp::eulerDegrees(0, 180, 0));
    body->setVelocity({0, 0, 12});
    obj("Spawn").transform().setRotation(tp::eulerDegrees(0, 10, 0));  // moved after the start: not used
    manager().RespawnCall();
    EXPECT_EQ(vehicle()->transform().position(), tp::Vec3(0, 1, -5));
    tp::Quat start = tp::eulerDegrees(0, 90, 0);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1. The expected yaw is 90 degrees from the start, not the 10 set above.
    EXPECT_NEAR(std::abs(glm::dot(vehicle()->transform().rotation(), start)), 1.0f, 1e-5f);
    // The speed has to be cleared too, or the vehicle would keep driving from the respawn point at
    // its old 12 units per second.
    EXPECT_EQ(body->velocity, tp::Vec3(0.0f));
    // This is a child of the vehicle that shares its name with the scene's spawn point. It is
    // shown for about 1.5 s: still there after 1.4 s, hidden after 1.55 s.
    tp::Object& sparks = *vehicle()->find("Spawn");
    EXPECT_TRUE(sparks.shownSelf());
    runSeconds(1.4);
    EXPECT_TRUE(sparks.shownSelf());
    runSeconds(0.15);
    EXPECT_FALSE(sparks.shownSelf());
}

TEST_F(PlayerTest, RespawnAfterACheckpointUsesItsPose) {
    auto& cp = volume("CP", "Checkpoint");
    cp.object().transform().localPosition = {10, 0, 20};
    cp.object().transform().localRotation = tp::eulerDegrees(0, -30, 0);
    player->onTriggerEntered(cp);
    manager().RespawnCall();
    // Again the checkpoint's position raised by 2: y goes from 0 to 2.
    EXPECT_EQ(vehicle()->transform().position(), tp::Vec3(10, 2, 20));
    EXPECT_NEAR(std::abs(glm::dot(vehicle()->transform().rotation(), tp::eulerDegrees(0, -30, 0))), 1.0f, 1e-5f);
}

TEST_F(PlayerTest, ALaterVehicleBecomesThePlayerButNotTheRegisteredOne) {
    tp::Object* first = vehicle();
    // The first vehicle is hidden, not destroyed, so Instance can still point to it below while
    // vehicle() and the camera move on to the new one.
    first->setShown(false);
    rt->world().spawn(*manager().players[3].get(), {0, 0, 0}, {1, 0, 0, 0});
    EXPECT_NE(vehicle(), first);
    EXPECT_EQ(&Player::Instance->object(), first);
    EXPECT_EQ(obj("Camera").findComponent<tp::VehicleCamera>()->target.get(), vehicle())
        << "the camera follows the new one";
}

}  // namespace
