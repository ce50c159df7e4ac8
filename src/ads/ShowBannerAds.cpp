/*
 * Requests a banner when the component is shown and, if HideAds is set, hides it again afterwards.
 * The position travels as text from the enum's name table, so that table must keep the enum's
 * order.
 */
#include "ads/ShowBannerAds.h"

#include <iterator>

#include "ads/AdsManager.h"

namespace tp {

Ref<ShowBannerAds> ShowBannerAds::instance;

void ShowBannerAds::onShown() {
    instance = ref<ShowBannerAds>();
    ShowBanner();
}

void ShowBannerAds::ShowBanner() {
    AdsManager* m = AdsManager::Instance.get();
    if (!m || !m->googleAdmob.AdmobBannerIds.IsShowBanner) return;
    // Inside the class this means the nested enum with ten names, not the fourteen-name one in tp:
    // AdaptiveBottom is index 9 here.
    const auto& names = EnumNames<BannerPosition>::names;
    const auto index = static_cast<size_t>(_BannerPosition);
    // A value outside the enum (set at run time) names no position, so no banner.
    m->ShowBannerads(index < std::size(names) ? names[index] : "");
}

void ShowBannerAds::onHidden() {
    if (AdsManager* m = AdsManager::Instance.get(); m && HideAds) m->HideBannerAd();
    instance.reset();
}

void ShowBannerAds::describe(TypeBuilder<ShowBannerAds>& t) {
    t.field("_BannerPosition", &ShowBannerAds::_BannerPosition)
        .field("HideAds", &ShowBannerAds::HideAds)
        .staticState("instance", &ShowBannerAds::instance)
        .method("ShowBanner", &ShowBannerAds::ShowBanner);
}

}  // namespace tp
