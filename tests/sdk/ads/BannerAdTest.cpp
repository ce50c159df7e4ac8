/*
 * Runs banner views through loading, showing, hiding, replacing and destroying on the fixture's
 * manual clock. A load answers through the pump, and a view that is not hidden then goes on screen
 * without a call to show(). Tests compare the order of traced events with what the SDK reports as
 * visible, recorded or still loading. The teardown test builds its own SDK so that a view can
 * outlive it.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "sdk/ads/BannerAd.h"

namespace tp::ads::test {
namespace {

using Kind = AdsSdk::Record::Kind;

class BannerViewTest : public AdsFixture {
protected:
    // The handlers are attached before the view is returned, so a test cannot miss events from its
    // first load. They capture the fixture and not the view, which therefore does not keep itself
    // alive.
    std::shared_ptr<BannerAd> banner(AdSize size, AdPosition position = AdPosition::Bottom) {
        auto view = BannerAd::create("banner-unit", size, position);
        view->onLoaded += [this] { trace.push_back("loaded"); };
        view->onLoadFailed += [this](const LoadError& e) {
            trace.push_back("failed");
            loadErrors.push_back(e.code);
        };
        view->onImpression += [this] { trace.push_back("impression"); };
        view->onPaid += [this](const AdRevenue&) { trace.push_back("paid"); };
        return view;
    }
    // Codes in the order the failures arrived, since the trace just says "failed" for all of them.
    std::vector<AdErrorCode> loadErrors;
};

TEST_F(BannerViewTest, GoesOnScreenByItselfOnceLoaded) {
    frame();
    auto view = banner(AdSize::Banner(), AdPosition::TopRight);
    view->load({});
    EXPECT_TRUE(view->isLoading());
    EXPECT_TRUE(sdk.visibleBanners().empty());
    run(1);
    EXPECT_EQ(trace, (Trace{"loaded", "impression", "paid"}));
    EXPECT_TRUE(view->isOnScreen());
    auto visible = sdk.visibleBanners();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0].format, AdFormat::Banner);
    EXPECT_EQ(visible[0].position, AdPosition::TopRight);
    EXPECT_EQ(visible[0].size, AdSize::Banner());

    view->hide();
    EXPECT_TRUE(sdk.visibleBanners().empty());
    view->show();
    frames(2);
    // Hiding, showing again and pumping two more frames adds nothing to the three events of the
    // first showing.
    EXPECT_EQ(trace.size(), 3u) << "one impression per loaded ad";
}

TEST_F(BannerViewTest, MediumRectangleHiddenAtOnceUsesMrecSettingsAndCountsTheImpressionWhenShown) {
    // The two latencies differ so that the wait itself reveals which format's settings were used.
    sdk.network().settings.applyAll("mrec latency=3;banner latency=1");
    frame();
    auto view = banner(AdSize::MediumRectangle(), AdPosition::BottomLeft);
    EXPECT_EQ(view->format(), AdFormat::MediumRectangle);
    view->load({});
    // Hiding during the load does not cancel it; the ad still loads but stays off screen, and its
    // impression waits for show().
    view->hide();
    run(2);
    EXPECT_TRUE(trace.empty()) << "the mrec latency applies, not the banner one";
    // Two seconds plus this one reach the 3 s mrec latency.
    run(1);
    EXPECT_EQ(trace, Trace{"loaded"});
    EXPECT_TRUE(view->isLoaded());
    EXPECT_FALSE(view->isOnScreen());
    view->show();
    frame();
    EXPECT_EQ(trace, (Trace{"loaded", "impression", "paid"}));
    EXPECT_TRUE(view->isOnScreen());
}

TEST_F(BannerViewTest, NoFillAndOfflineFailTheLoad) {
    sdk.network().settings.apply("banner fill=0");
    frame();
    auto view = banner(AdSize::Stretched(), AdPosition::Top);
    view->load({});
    run(1);
    sdk.setOnline(false);
    view->load({});
    // One frame is enough here: the offline failure does not wait for the banner latency as the
    // no-fill answer may.
    frame();
    EXPECT_EQ(trace, (Trace{"failed", "failed"}));
    EXPECT_EQ(loadErrors, (std::vector{AdErrorCode::NoFill, AdErrorCode::NetworkError}));
    EXPECT_FALSE(view->isOnScreen());
}

TEST_F(BannerViewTest, DestroyCancelsTheLoadAndTakesItOffScreen) {
    frame();
    auto loading = banner(AdSize::Banner());
    loading->load({});
    // The test still holds this view, so it is destroy() and not the loss of the last reference
    // that cancels the load.
    loading->destroy();
    auto shown = banner(AdSize::adaptive(AdSize::FullWidth));
    shown->load({});
    run(1);
    EXPECT_EQ(trace, (Trace{"loaded", "impression", "paid"})) << "only the second view";
    shown->destroy();
    // Showing a destroyed view has no effect, as the checks below confirm.
    shown->show();
    EXPECT_FALSE(shown->isOnScreen());
    EXPECT_TRUE(sdk.visibleBanners().empty());
    EXPECT_EQ(sdk.loadsUnderWay(), 0u);
}

TEST_F(BannerViewTest, ANewLoadReplacesOneUnderWay) {
    frame();
    auto view = banner(AdSize::Banner());
    view->load({});
    run(0.5);
    view->load({});
    // The first load is now 1 s old and would have answered if it were still alive. The second is
    // 0.5 s old and answers in the next half second, so there are two requests but one loaded ad.
    run(0.5);
    EXPECT_TRUE(trace.empty());
    run(0.5);
    EXPECT_EQ(trace, (Trace{"loaded", "impression", "paid"}));
    EXPECT_EQ(sdk.count(Kind::Request, AdFormat::Banner), 2);
    EXPECT_EQ(sdk.count(Kind::Loaded, AdFormat::Banner), 1);
}

TEST_F(BannerViewTest, DroppingTheViewDuringALoadIsSafe) {
    frame();
    // The returned pointer is a temporary that dies at the end of this statement. The pending load
    // must not keep the view alive or call into it later.
    banner(AdSize::Banner())->load({});
    run(2);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(sdk.loadsUnderWay(), 0u);
}

TEST(AdSizeTest, AdaptiveHeightFollowsTheWidthWithinTheSdkBounds) {
    // The heights fit width * 5 / 32: 320 gives 50 and 480 gives 75, while 1280 would give 200 and
    // is held at 90.
    EXPECT_EQ(AdSize::adaptive(320).height, 50);
    EXPECT_EQ(AdSize::adaptive(480).height, 75);
    EXPECT_EQ(AdSize::adaptive(1280).height, 90);
    EXPECT_EQ(AdSize::adaptive(AdSize::FullWidth).height, 50);
}

}  // namespace
}  // namespace tp::ads::test

namespace tp::ads::test {
namespace {

TEST(BannerViewTeardown, SdkDestroyedWithViewsAndEventsStillQueued) {
    // Declared outside the block so that it outlives the SDK it was created with.
    std::shared_ptr<BannerAd> kept;
    {
        AdsSdk sdk;
        sdk.pump(0);
        kept = BannerAd::create(sdk, "unit", AdSize::Banner(), AdPosition::Top);
        kept->load({});
        sdk.pump(1);
        // Switched after the first view has loaded, so just the second one fails.
        sdk.setOnline(false);
        // Its failure is queued and never delivered; the queue holds the only reference.
        BannerAd::create(sdk, "unit", AdSize::Banner(), AdPosition::Top)->load({});
        // The single entry is that failure, still waiting when the block ends and the SDK is
        // destroyed.
        EXPECT_EQ(sdk.queuedEntries(), 1u);
    }
    // The loaded state belongs to the view and can be read after the SDK is gone.
    EXPECT_TRUE(kept->isLoaded());
    kept->load({});  // logged, nothing else
    kept->destroy();
    EXPECT_TRUE(kept->isDestroyed());
}

}  // namespace
}  // namespace tp::ads::test
