#include "EffectsFixture.h"
#include "effects/DropParticles.h"
#include "platform/Collision.h"

using trailpark::DropParticles;

namespace {

class DropParticlesTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        auto& crate = rt->createObject("Crate");
        dust = &hidden("Dust", &crate);
        drop = &crate.AddComponent<DropParticles>();
        drop->dropParticles = dust->ref();
    }
    static tp::Collision touch(const std::string& tag) {
        tp::Collision hit;
        hit.tag = tag;
        return hit;
    }

    DropParticles* drop = nullptr;
    tp::GameObject* dust = nullptr;
};

TEST_F(DropParticlesTest, ABoxRaisesDustForHalfASecond) {
    drop->OnCollisionEnter(touch("Box"));
    EXPECT_TRUE(dust->activeSelf());
    runSeconds(0.45);
    EXPECT_TRUE(dust->activeSelf());
    runSeconds(0.1);
    EXPECT_FALSE(dust->activeSelf());
}

TEST_F(DropParticlesTest, OtherContactsAreIgnored) {
    for (const char* tag : {"Untagged", "Player", "Wheel", "box"}) drop->OnCollisionEnter(touch(tag));
    EXPECT_FALSE(dust->activeSelf());
    EXPECT_EQ(drop->runningCoroutines(), 0);
}

TEST_F(DropParticlesTest, TheFirstOfOverlappingRunsHidesTheDust) {
    drop->OnCollisionEnter(touch("Box"));
    runSeconds(0.3);
    drop->OnCollisionEnter(touch("Box"));
    runSeconds(0.25);
    EXPECT_FALSE(dust->activeSelf());
    EXPECT_EQ(drop->runningCoroutines(), 1);
}

}  // namespace
