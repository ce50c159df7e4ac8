/*
 * Checks that the water's texture offset is its scroll rate times the runtime's clock, so it holds
 * still at time scale 0.
 */
#include "EffectsFixture.h"
#include "effects/Watermovement.h"
#include "platform/World.h"

namespace {

using WatermovementTest = EffectsTest;

TEST_F(WatermovementTest, ScrollsHalfATextureASecondAndStopsWithTheClock) {
    auto& water = rt->world().createObject("Water").attach<trailpark::Watermovement>();
    runSeconds(2);
    float t = float(rt->time().time);
    EXPECT_FLOAT_EQ(water.textureOffset.x, t * 0.5f);
    EXPECT_FLOAT_EQ(water.textureOffset.y, t * 0.5f);
    EXPECT_NEAR(water.textureOffset.x, 1.0f, 0.02f);

    rt->setTimeScale(0);
    auto frozen = water.textureOffset;
    rt->runFrames(30);
    EXPECT_EQ(water.textureOffset, frozen);

    rt->setTimeScale(1);
    // The offset is worked out from the total time, not added up per frame, so new rates show in
    // full after one frame.
    water.scrollX = -2;
    water.scrollY = 0;
    rt->frame();
    EXPECT_FLOAT_EQ(water.textureOffset.x, -2 * float(rt->time().time));
    EXPECT_EQ(water.textureOffset.y, 0);
}

}  // namespace
