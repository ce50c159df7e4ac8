// AdsManager: the banner and the medium rectangle.
#include <array>
#include <string_view>

#include "ads/AdsManager.h"

namespace tp {

namespace {

// One row of the name lookup. The name is a view and not a copy, so it must point at text that
// outlives the table, as the literals below do.
struct Placement {
    std::string_view name;
    ads::AdSize size;
    ads::AdPosition position;
};

// One shared value, so the six adaptive rows cannot drift apart in width.
constexpr ads::AdSize kAdaptive =
    ads::AdSize::adaptive(ads::AdSize::FullWidth);

using P = ads::AdPosition;
// The names are the exact, case-sensitive texts that ShowBannerads accepts. A new row needs the
// count of 14 raised with it, or the table does not compile.
constexpr std::array<Placement, 14> kPlacements = {{
    {"TopSmartBanner", ads::AdSize::Stretched(), P::Top},
    {"BottomSmartBanner", ads::AdSize::Stretched(), P::Bottom},
    {"TopCenter", ads::AdSize::Banner(), P::Top},
    {"TopRight", ads::AdSize::Banner(), P::TopRight},
    {"TopLeft", ads::AdSize::Banner(), P::TopLeft},
    {"BottomCenter", ads::AdSize::Banner(), P::Bottom},
    {"BottomRight", ads::AdSize::Banner(), P::BottomRight},
    {"BottomLeft", ads::AdSize::Banner(), P::BottomLeft},
    {"AdaptiveTop", kAdaptive, P::Top},
    {"AdaptiveTopLeft", kAdaptive, P::TopLeft},
    {"AdaptiveTopRight", kAdaptive, P::TopRight},
    {"AdaptiveBottom", kAdaptive, P::Bottom},
    {"AdaptiveBottomLeft", kAdaptive, P::BottomLeft},
    {"AdaptiveBottomRight", kAdaptive, P::BottomRight},
}};

}  // namespace

// Scans the table and stops at the first match. The two outputs are written only on a match, so a
// caller must check the result before reading them. "AdaptiveTopLeft" gives kAdaptive with
// P::TopLeft, while "topcenter" matches nothing and returns false.
bool AdsManager::bannerPlacement(const std::string& name, ads::AdSize& size, ads::AdPosition& position) {
    for (const Placement& p : kPlacements)
        if (p.name == name) {
            size = p.size;
            position = p.position;
            return true;
        }
    return false;
}

ads::AdPosition AdsManager::mediumRectangleAnchor(MediumAdsPosition position) {
    // With no default case, a compiler that warns about switches can point out an enumerator added
    // later without an anchor.
    switch (position) {
        case MediumAdsPosition::TopLeft: return P::TopLeft;
        case MediumAdsPosition::TopRight: return P::TopRight;
        case MediumAdsPosition::BottomLeft: return P::BottomLeft;
        case MediumAdsPosition::BottomRight: return P::BottomRight;
    }
    return P::Center;  // a stored value outside the enum
}

void AdsManager::ShowBannerads(std::string name) {
    if (!InternetStatus()) return;
    ads::AdSize size;
    ads::AdPosition position;
    // An unknown name stops here, before RequestBanner would destroy the banner already in place.
    if (!bannerPlacement(name, size, position)) return;
    RequestBanner(size, position);
}

void AdsManager::RequestBanner(ads::AdSize adSize, ads::AdPosition pos) {
    if (!InternetStatus()) return;
    const std::string& id = unitId(TestBannerID, googleAdmob.AdmobBannerIds.AdmobBannerID);
    // The old view has to go before the pointer is overwritten, because afterwards nothing here
    // could reach it to destroy it.
    if (bannerView) bannerView->destroy();
    bannerView = ads::BannerAd::create(id, adSize, pos);
    // Handlers are attached between create and load, so that no event of the load can be missed.
    BannerToAdEvents();
    bannerView->load(ads::AdQuery{});
}

void AdsManager::BannerToAdEvents() {
    if (!bannerView) return;
    // The view's handlers can fire after the manager is gone, so they hold a Ref and look it up at
    // each event instead of capturing this.
    Ref<AdsManager> self = ref<AdsManager>();
    auto note = [self](std::string text) {
        if (AdsManager* m = self.get()) m->DebugLog(std::move(text));
    };
    ads::BannerAd& v = *bannerView;
    v.onLoaded += [note] { note("Banner view loaded an ad."); };
    v.onLoadFailed += [note](const ads::LoadError& e) { note("Banner view failed to load an ad: " + e.text()); };
    // The amount is logged in raw micros, undivided: 2500 micros in USD reads "Banner view paid
    // 2500 USD." The untouched value then goes to reportPaid.
    v.onPaid += [note, self](const ads::AdRevenue& value) {
        note("Banner view paid " + std::to_string(value.micros) + " " + value.currency + ".");
        if (AdsManager* m = self.get()) m->reportPaid(ads::AdFormat::Banner, value);
    };
    v.onImpression += [note] { note("Banner view recorded an impression."); };
    v.onClicked += [note] { note("Banner view was clicked."); };
    v.onOpened += [note] { note("Banner view full screen content opened."); };
    v.onClosed += [note] { note("Banner view full screen content closed."); };
}

// Keeps the view alive but out of sight. ShowBannerads does not bring it back: it destroys this
// view and requests a new one.
void AdsManager::HideBannerAd() {
    if (bannerView) bannerView->hide();
}

void AdsManager::DestroyBannerAd() {
    if (bannerView) bannerView->destroy();
}

void AdsManager::LoadMediumRectangle() {
    if (!googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds || !InternetStatus()) return;
    RequestMediumRectangle(ads::AdSize::MediumRectangle(),
                           mediumRectangleAnchor(googleAdmob.AdmobMediumRectangleIds.MediumRectanglePosition));
}

// Replaces the current rectangle with one that loads out of sight, to be revealed later by
// ShowMediumRectangleads.
void AdsManager::RequestMediumRectangle(ads::AdSize adSize, ads::AdPosition adPos) {
    if (!googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds || !InternetStatus()) return;
    const std::string& id = unitId(TestMediumRectangleID, googleAdmob.AdmobMediumRectangleIds.AdmobMediumRectangleID);
    if (bannerViewMediumRectangle) bannerViewMediumRectangle->destroy();
    bannerViewMediumRectangle = ads::BannerAd::create(id, adSize, adPos);
    MediumRectangleToAdEvents();
    bannerViewMediumRectangle->load(ads::AdQuery{});
    // Hidden straight after the load is started, so the rectangle does not appear by itself when
    // its ad arrives.
    bannerViewMediumRectangle->hide();
}

void AdsManager::MediumRectangleToAdEvents() {
    if (!bannerViewMediumRectangle) return;
    Ref<AdsManager> self = ref<AdsManager>();
    auto note = [self](std::string text) {
        if (AdsManager* m = self.get()) m->DebugLog(std::move(text));
    };
    ads::BannerAd& v = *bannerViewMediumRectangle;
    // Sets the flag that ShowMediumRectangleads waits for; until a first ad has loaded, a call to
    // show does nothing.
    v.onLoaded += [self] {
        if (AdsManager* m = self.get()) {
            m->IsLoadMediumRectangle = true;
            m->DebugLog("Medium rectangle loaded an ad.");
        }
    };
    v.onLoadFailed += [note](const ads::LoadError& e) { note("Medium rectangle failed to load an ad: " + e.text()); };
    v.onPaid += [note, self](const ads::AdRevenue& value) {
        note("Medium rectangle paid " + std::to_string(value.micros) + " " + value.currency + ".");
        if (AdsManager* m = self.get()) m->reportPaid(ads::AdFormat::MediumRectangle, value);
    };
    v.onImpression += [note] { note("Medium rectangle recorded an impression."); };
    v.onClicked += [note] { note("Medium rectangle was clicked."); };
    v.onOpened += [note] { note("Medium rectangle full screen content opened."); };
    v.onClosed += [note] { note("Medium rectangle full screen content closed."); };
}

void AdsManager::ShowMediumRectangleads() {
    if (!googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds || !InternetStatus()) return;
    // Refuses when the rectangle is already showing, when no ad has loaded yet, or when no view
    // was ever requested.
    if (IsDisPlayMediumRectangle || !IsLoadMediumRectangle || !bannerViewMediumRectangle) return;
    bannerViewMediumRectangle->show();
    IsDisPlayMediumRectangle = true;
}

// If the ads are switched off or there is no internet, the reload at the end does nothing and the
// view just hidden stays the current one, ready to be shown again. With no view yet, the call
// still requests one.
void AdsManager::HideMediumRectangleAd() {
    if (bannerViewMediumRectangle) {
        bannerViewMediumRectangle->hide();
        IsDisPlayMediumRectangle = false;
    }
    // Destroys the view just hidden and loads a fresh hidden one for next time.
    LoadMediumRectangle();
}

void AdsManager::DestroyMediumRectangleAd() {
    if (googleAdmob.AdmobMediumRectangleIds.IsShowMediumRectangleAds && bannerViewMediumRectangle)
        bannerViewMediumRectangle->destroy();
}

}  // namespace tp
