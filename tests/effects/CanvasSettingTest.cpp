/*
 * Checks that showing a canvas object sets the scaler's reference size to the current screen
 * resolution. The setting finds the canvas on its own object when attached, and the layout is
 * applied again each time the object is shown.
 */
#include "EffectsFixture.h"
#include "effects/CanvasSetting.h"
#include "platform/Canvas.h"
#include "platform/CanvasFit.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace {

using CanvasSettingTest = EffectsTest;

TEST_F(CanvasSettingTest, EachShowingLaysTheCanvasOutAtTheScreensResolution) {
    auto& o = rt->world().createObject("Canvas");
    auto& canvas = o.attach<tp::Canvas>();
    auto& scaler = o.attach<tp::CanvasFit>();
    auto& setting = o.attach<trailpark::CanvasSetting>();
    EXPECT_EQ(setting._Canvas.get(), &canvas);
    auto& sys = rt->services().system();
    EXPECT_EQ(scaler.referenceSize, tp::Vec2(float(sys.screenWidth), float(sys.screenHeight)));
    // Reference size and screen size are equal, so one canvas unit is one pixel.
    EXPECT_FLOAT_EQ(scaler.scaleFor(sys.screenWidth, sys.screenHeight), 1);

    sys.screenWidth = 2400;
    sys.screenHeight = 1080;
    // The new 2400 x 1080 size is picked up by showing the object again.
    o.setShown(false);
    o.setShown(true);
    EXPECT_EQ(scaler.referenceSize, tp::Vec2(2400, 1080));
}

TEST_F(CanvasSettingTest, WithoutACanvasOrScalerNothingChanges) {
    auto& bare = rt->world().createObject("Panel").attach<trailpark::CanvasSetting>();
    EXPECT_FALSE(bare._Canvas);

    // A canvas without a scaler is still found; there is just nothing to resize.
    auto& o = rt->world().createObject("Canvas");
    auto& canvas = o.attach<tp::Canvas>();
    auto& setting = o.attach<trailpark::CanvasSetting>();
    EXPECT_EQ(setting._Canvas.get(), &canvas);
}

}  // namespace
