/*
 * Checks the dust raised when a crate touches something tagged "Box". Contacts are handed straight
 * to onContact, which shows the dust and starts a timed sequence that hides it again.
 */
#include "EffectsFixture.h"
#include "effects/DropParticles.h"
#include "platform/Collision.h"
#include "platform/World.h"

using trailpark::DropParticles;

namespace {

class DropParticlesTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        auto& crate = rt->world().createObject("Crate");
        dust = &hidden("Dust", &crate);
        drop = &crate.attach<DropParticles>();
        drop->dropParticles = dust->ref();
    }
    static tp::Collision touch(const std::string& tag) {
        tp::Collision hit;
        hit.tag = tag;
        return hit;
    }

    DropParticles* drop = nullptr;
    tp::Object* dust = nullptr;
};

TEST_F(DropParticlesTest, ABoxRaisesDustForHalfASecond) {
    drop->onContact(touch("Box"));
    EXPECT_TRUE(dust->shownSelf());
    // 0.45 s and then 0.55 s in total bracket the half second.
    runSeconds(0.45);
    EXPECT_TRUE(dust->shownSelf());
    runSeconds(0.1);
    EXPECT_FALSE(dust->shownSelf());
}

TEST_F(DropParticlesTest, OtherContactsAreIgnored) {
    // The lower-case "box" shows that the tag must match in case too.
    for (const char* tag : {"Untagged", "Player", "Wheel", "box"}) drop->onContact(touch(tag));
    EXPECT_FALSE(dust->shownSelf());
    EXPECT_EQ(drop->runningSequences(), 0);
}

TEST_F(DropParticlesTest, TheFirstOfOverlappingRunsHidesTheDust) {
    drop->onContact(touch("Box"));
    runSeconds(0.3);
    drop->onContact(touch("Box"));
    // At 0.55 s the first run has ended and hidden the dust, while the second, started at 0.3 s,
    // still has until 0.8 s.
    runSeconds(0.25);
    EXPECT_FALSE(dust->shownSelf());
    EXPECT_EQ(drop->runningSequences(), 1);
}

}  // namespace
