/*
 * Checks how the ads manager picks, replaces and hides banners and how it keeps a medium rectangle
 * loaded ahead. The tests call the manager directly or show and hide scene objects that carry the
 * ad components, then let fixture time pass so that loads come back before they look at the
 * screen. Request counts tell an ad that was not asked for from one that has not arrived yet.
 */
#include "AdsFixture.h"
#include "ads/ShowBannerAds.h"
#include "ads/ShowMediumRectangle.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace adstest {
namespace {

using ads::AdPosition;
using SizeType = ads::AdSize::Type;

struct PlacementCase {
    const char* name;
    SizeType size;
    AdPosition position;
};

// TopSmartBanner, TopCenter and AdaptiveTop share the Top anchor and differ only in size type, so
// a check of the anchor alone would not tell them apart.
const PlacementCase kPlacements[] = {
    {"TopSmartBanner", SizeType::Stretched, AdPosition::Top},
    {"BottomSmartBanner", SizeType::Stretched, AdPosition::Bottom},
    {"TopCenter", SizeType::Standard, AdPosition::Top},
    {"TopRight", SizeType::Standard, AdPosition::TopRight},
    {"TopLeft", SizeType::Standard, AdPosition::TopLeft},
    {"BottomCenter", SizeType::Standard, AdPosition::Bottom},
    {"BottomRight", SizeType::Standard, AdPosition::BottomRight},
    {"BottomLeft", SizeType::Standard, AdPosition::BottomLeft},
    {"AdaptiveTop", SizeType::Adaptive, AdPosition::Top},
    {"AdaptiveTopLeft", SizeType::Adaptive, AdPosition::TopLeft},
    {"AdaptiveTopRight", SizeType::Adaptive, AdPosition::TopRight},
    {"AdaptiveBottom", SizeType::Adaptive, AdPosition::Bottom},
    {"AdaptiveBottomLeft", SizeType::Adaptive, AdPosition::BottomLeft},
    {"AdaptiveBottomRight", SizeType::Adaptive, AdPosition::BottomRight},
};

TEST_F(AdsTest, EachBannerPositionNameSelectsItsSizeAndAnchor) {
    AdsManager& m = start();
    for (const auto& c : kPlacements) {
        SCOPED_TRACE(c.name);
        // No frame passes between the requests, so the size, anchor and id are read from each view
        // as it was created, without waiting for a load.
        m.ShowBannerads(c.name);
        ASSERT_TRUE(m.bannerView);
        EXPECT_EQ(m.bannerView->size().type, c.size);
        EXPECT_EQ(m.bannerView->position(), c.position);
        EXPECT_EQ(m.bannerView->adUnitId(), rt->services().settings().getString("ads.bannerId"));
    }
    // Time for the last load to finish; the last row, AdaptiveBottomRight, is the one left on
    // screen.
    run(1.1);
    ASSERT_EQ(sdk().visibleBanners().size(), 1u) << "each request replaced the banner before";
    EXPECT_EQ(sdk().visibleBanners()[0].position, AdPosition::BottomRight);
}

TEST_F(AdsTest, AnUnknownPositionNameAsksForNoBanner) {
    AdsManager& m = start();
    // The names must match exactly: Bottom is an anchor, not one of the names, and bottomcenter
    // differs from BottomCenter only in case.
    for (const char* name : {"Bottom", "bottomcenter", "", "Center"}) m.ShowBannerads(name);
    EXPECT_FALSE(m.bannerView);
    EXPECT_EQ(requests(AdFormat::Banner), 0);
}

TEST_F(AdsTest, BannerComponentsAskWhenShownAndHideOnlyWithHideAds) {
    AdsManager& m = start(R"(
        { "name": "MenuBanner", "active": false, "components": [ { "type": "ShowBannerAds", "_BannerPosition": "BottomCenter", "HideAds": true } ] },
        { "name": "ShopBanner", "active": false, "components": [ { "type": "ShowBannerAds", "_BannerPosition": "AdaptiveTop" } ] })");
    Object* menu = rt->world().findPath("MenuBanner");
    Object* shop = rt->world().findPath("ShopBanner");
    menu->setShown(true);
    run(1.1);
    auto first = m.bannerView;
    ASSERT_TRUE(first && first->isOnScreen());
    EXPECT_EQ(ShowBannerAds::instance.get(), menu->findComponent<ShowBannerAds>());

    shop->setShown(true);
    EXPECT_TRUE(first->isDestroyed()) << "the second request replaces the first banner";
    run(1.1);
    EXPECT_EQ(m.bannerView->position(), AdPosition::Top);

    shop->setShown(false);
    EXPECT_TRUE(m.bannerView->isOnScreen()) << "HideAds off: the banner stays";
    EXPECT_FALSE(ShowBannerAds::instance);
    // The banner up now is the one ShopBanner asked for, yet hiding MenuBanner takes it down:
    // HideAds acts on the manager's current banner, not on the one its own component requested.
    menu->setShown(false);
    EXPECT_FALSE(m.bannerView->isOnScreen());
}

TEST_F(AdsTest, WithBannersSwitchedOffABannerComponentNeverAsks) {
    start(R"({ "name": "Banner", "active": false, "components": [ { "type": "ShowBannerAds", "_BannerPosition": "TopCenter" } ] })",
          [](AdsManager& m) { m.googleAdmob.AdmobBannerIds.IsShowBanner = false; });
    rt->world().findPath("Banner")->setShown(true);
    run(2);
    EXPECT_EQ(requests(AdFormat::Banner), 0);
}

class MediumRectangleTest : public AdsTest {
protected:
    AdsManager& startWithMrec(MediumAdsPosition position = MediumAdsPosition::BottomLeft) {
        return start(R"({ "name": "Shop", "active": false, "components": [ { "type": "ShowMediumRectangle" } ] })",
                     [&](AdsManager& m) {
                         // start switches these ads off before it calls configure, so they must be
                         // turned on here.
                         m.googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds = true;
                         m.googleAdmob.AdmobMediumRectangleIds.MediumRectanglePosition = position;
                     });
    }
    Object& shop() { return *rt->world().findPath("Shop"); }
};

TEST_F(MediumRectangleTest, LoadedHiddenAheadShownWithItsScreenAndReloadedAfterEachHiding) {
    AdsManager& m = startWithMrec();
    run(3.2);  // the first load, 2 s after the first run, takes 1 s
    ASSERT_TRUE(m.bannerViewMediumRectangle);
    auto first = m.bannerViewMediumRectangle;
    EXPECT_TRUE(m.IsLoadMediumRectangle);
    EXPECT_FALSE(first->isOnScreen());
    EXPECT_EQ(first->size(), ads::AdSize::MediumRectangle());
    EXPECT_EQ(first->position(), AdPosition::BottomLeft);

    shop().setShown(true);
    EXPECT_TRUE(first->isOnScreen());
    EXPECT_TRUE(m.IsDisPlayMediumRectangle);
    m.ShowMediumRectangleads();
    EXPECT_EQ(sdk().count(Kind::Show, AdFormat::MediumRectangle), 1) << "a second show does nothing while it is up";

    shop().setShown(false);
    EXPECT_FALSE(m.IsDisPlayMediumRectangle);
    EXPECT_TRUE(first->isDestroyed());
    // Hiding the screen destroys the shown view and at once puts a hidden, loading one in its
    // place, so the next show has a view to work on.
    auto fresh = m.bannerViewMediumRectangle;
    ASSERT_NE(fresh, first);
    EXPECT_TRUE(fresh->isHidden());
    EXPECT_TRUE(fresh->isLoading());

    // Loaded once is enough: the fresh view shows before its own load is back.
    shop().setShown(true);
    // Not hidden and on screen are different states: the view has been told to show, but appears
    // only when its load is back about 1 s later.
    EXPECT_FALSE(fresh->isHidden());
    run(1.1);
    EXPECT_TRUE(fresh->isOnScreen());
}

TEST_F(MediumRectangleTest, APositionOutsideTheEnumIsAnchoredAtTheCenter) {
    EXPECT_EQ(AdsManager::mediumRectangleAnchor(MediumAdsPosition::TopRight), AdPosition::TopRight);
    // 7 lies outside the enum, so the mapping must fall back to Center instead of passing the
    // number on.
    EXPECT_EQ(AdsManager::mediumRectangleAnchor(static_cast<MediumAdsPosition>(7)), AdPosition::Center);
    AdsManager& m = startWithMrec(static_cast<MediumAdsPosition>(7));
    // 2.3 s is past the request at 2 s but short of the load's return at 3 s; the position can be
    // read as soon as the view exists.
    run(2.3);
    ASSERT_TRUE(m.bannerViewMediumRectangle);
    EXPECT_EQ(m.bannerViewMediumRectangle->position(), AdPosition::Center);
}

TEST_F(MediumRectangleTest, OfflineAtFirstRunTheFirstOneIsRequestedAtTheFirstHiding) {
    rt->services().system().network = NetworkLink::Offline;
    AdsManager& m = startWithMrec();
    // Three seconds take the test past the 2 s mark at which the first load is normally requested,
    // so a count of 0 means it was skipped.
    run(3);
    EXPECT_EQ(requests(AdFormat::MediumRectangle), 0);
    rt->services().system().network = NetworkLink::Local;
    shop().setShown(true);
    EXPECT_FALSE(m.IsDisPlayMediumRectangle) << "none has loaded yet";
    shop().setShown(false);
    EXPECT_EQ(requests(AdFormat::MediumRectangle), 1);
}

}  // namespace
}  // namespace adstest
