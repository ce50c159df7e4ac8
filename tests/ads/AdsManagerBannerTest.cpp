#include "AdsFixture.h"
#include "ads/ShowBannerAds.h"
#include "ads/ShowMediumRectangle.h"

namespace adstest {
namespace {

using ads::AdPosition;
using SizeType = ads::AdSize::Type;

struct PlacementCase {
    const char* name;
    SizeType size;
    AdPosition position;
};

const PlacementCase kPlacements[] = {
    {"TopSmartBanner", SizeType::SmartBanner, AdPosition::Top},
    {"BottomSmartBanner", SizeType::SmartBanner, AdPosition::Bottom},
    {"TopCenter", SizeType::Standard, AdPosition::Top},
    {"TopRight", SizeType::Standard, AdPosition::TopRight},
    {"TopLeft", SizeType::Standard, AdPosition::TopLeft},
    {"BottomCenter", SizeType::Standard, AdPosition::Bottom},
    {"BottomRight", SizeType::Standard, AdPosition::BottomRight},
    {"BottomLeft", SizeType::Standard, AdPosition::BottomLeft},
    {"AdaptiveTop", SizeType::AnchoredAdaptive, AdPosition::Top},
    {"AdaptiveTopLeft", SizeType::AnchoredAdaptive, AdPosition::TopLeft},
    {"AdaptiveTopRight", SizeType::AnchoredAdaptive, AdPosition::TopRight},
    {"AdaptiveBottom", SizeType::AnchoredAdaptive, AdPosition::Bottom},
    {"AdaptiveBottomLeft", SizeType::AnchoredAdaptive, AdPosition::BottomLeft},
    {"AdaptiveBottomRight", SizeType::AnchoredAdaptive, AdPosition::BottomRight},
};

TEST_F(AdsTest, EachBannerPositionNameSelectsItsSizeAndAnchor) {
    AdsManager& m = start();
    for (const auto& c : kPlacements) {
        SCOPED_TRACE(c.name);
        m.ShowBannerads(c.name);
        ASSERT_TRUE(m.bannerView);
        EXPECT_EQ(m.bannerView->GetAdSize().type, c.size);
        EXPECT_EQ(m.bannerView->position(), c.position);
        EXPECT_EQ(m.bannerView->adUnitId(), rt->settings().getString("ads.bannerId"));
    }
    run(1.1);
    ASSERT_EQ(sdk().visibleBanners().size(), 1u) << "each request replaced the banner before";
    EXPECT_EQ(sdk().visibleBanners()[0].position, AdPosition::BottomRight);
}

TEST_F(AdsTest, AnUnknownPositionNameAsksForNoBanner) {
    AdsManager& m = start();
    for (const char* name : {"Bottom", "bottomcenter", "", "Center"}) m.ShowBannerads(name);
    EXPECT_FALSE(m.bannerView);
    EXPECT_EQ(requests(AdFormat::Banner), 0);
}

TEST_F(AdsTest, BannerComponentsAskWhenShownAndHideOnlyWithHideAds) {
    AdsManager& m = start(R"(
        { "name": "MenuBanner", "active": false, "components": [ { "type": "ShowBannerAds", "_BannerPosition": "BottomCenter", "HideAds": true } ] },
        { "name": "ShopBanner", "active": false, "components": [ { "type": "ShowBannerAds", "_BannerPosition": "AdaptiveTop" } ] })");
    GameObject* menu = rt->findPath("MenuBanner");
    GameObject* shop = rt->findPath("ShopBanner");
    menu->SetActive(true);
    run(1.1);
    auto first = m.bannerView;
    ASSERT_TRUE(first && first->isOnScreen());
    EXPECT_EQ(ShowBannerAds::instance.get(), menu->GetComponent<ShowBannerAds>());

    shop->SetActive(true);
    EXPECT_TRUE(first->isDestroyed()) << "the second request replaces the first banner";
    run(1.1);
    EXPECT_EQ(m.bannerView->position(), AdPosition::Top);

    shop->SetActive(false);
    EXPECT_TRUE(m.bannerView->isOnScreen()) << "HideAds off: the banner stays";
    EXPECT_FALSE(ShowBannerAds::instance);
    menu->SetActive(false);
    EXPECT_FALSE(m.bannerView->isOnScreen());
}

TEST_F(AdsTest, WithBannersSwitchedOffABannerComponentNeverAsks) {
    start(R"({ "name": "Banner", "active": false, "components": [ { "type": "ShowBannerAds", "_BannerPosition": "TopCenter" } ] })",
          [](AdsManager& m) { m.googleAdmob.AdmobBannerIds.IsShowBanner = false; });
    rt->findPath("Banner")->SetActive(true);
    run(2);
    EXPECT_EQ(requests(AdFormat::Banner), 0);
}

class MediumRectangleTest : public AdsTest {
protected:
    AdsManager& startWithMrec(MediumAdsPosition position = MediumAdsPosition::BottomLeft) {
        return start(R"({ "name": "Shop", "active": false, "components": [ { "type": "ShowMediumRectangle" } ] })",
                     [&](AdsManager& m) {
                         m.googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds = true;
                         m.googleAdmob.AdmobMediumRectangleIds.MediumRectanglePosition = position;
                     });
    }
    GameObject& shop() { return *rt->findPath("Shop"); }
};

TEST_F(MediumRectangleTest, LoadedHiddenAheadShownWithItsScreenAndReloadedAfterEachHiding) {
    AdsManager& m = startWithMrec();
    run(3.2);  // the first load, 2 s after the first run, takes 1 s
    ASSERT_TRUE(m.bannerViewMediumRectangle);
    auto first = m.bannerViewMediumRectangle;
    EXPECT_TRUE(m.IsLoadMediumRectangle);
    EXPECT_FALSE(first->isOnScreen());
    EXPECT_EQ(first->GetAdSize(), ads::AdSize::MediumRectangle());
    EXPECT_EQ(first->position(), AdPosition::BottomLeft);

    shop().SetActive(true);
    EXPECT_TRUE(first->isOnScreen());
    EXPECT_TRUE(m.IsDisPlayMediumRectangle);
    m.ShowMediumRectangleads();
    EXPECT_EQ(sdk().count(Kind::Show, AdFormat::MediumRectangle), 1) << "a second show does nothing while it is up";

    shop().SetActive(false);
    EXPECT_FALSE(m.IsDisPlayMediumRectangle);
    EXPECT_TRUE(first->isDestroyed());
    auto fresh = m.bannerViewMediumRectangle;
    ASSERT_NE(fresh, first);
    EXPECT_TRUE(fresh->isHidden());
    EXPECT_TRUE(fresh->isLoading());

    // Loaded once is enough: the fresh view shows before its own load is back.
    shop().SetActive(true);
    EXPECT_FALSE(fresh->isHidden());
    run(1.1);
    EXPECT_TRUE(fresh->isOnScreen());
}

TEST_F(MediumRectangleTest, APositionOutsideTheEnumIsAnchoredAtTheCenter) {
    EXPECT_EQ(AdsManager::mediumRectangleAnchor(MediumAdsPosition::TopRight), AdPosition::TopRight);
    EXPECT_EQ(AdsManager::mediumRectangleAnchor(static_cast<MediumAdsPosition>(7)), AdPosition::Center);
    AdsManager& m = startWithMrec(static_cast<MediumAdsPosition>(7));
    run(2.3);
    ASSERT_TRUE(m.bannerViewMediumRectangle);
    EXPECT_EQ(m.bannerViewMediumRectangle->position(), AdPosition::Center);
}

TEST_F(MediumRectangleTest, OfflineAtFirstRunTheFirstOneIsRequestedAtTheFirstHiding) {
    rt->system().reachability = NetworkReachability::NotReachable;
    AdsManager& m = startWithMrec();
    run(3);
    EXPECT_EQ(requests(AdFormat::MediumRectangle), 0);
    rt->system().reachability = NetworkReachability::ViaLocalArea;
    shop().SetActive(true);
    EXPECT_FALSE(m.IsDisPlayMediumRectangle) << "none has loaded yet";
    shop().SetActive(false);
    EXPECT_EQ(requests(AdFormat::MediumRectangle), 1);
}

}  // namespace
}  // namespace adstest
