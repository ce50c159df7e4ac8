/*
 * Implements a banner view as a thin handle on the SDK it was created with, not on whichever one
 * is current later. Once that SDK is gone, loading is only logged, while the other calls still
 * update the view's own flags.
 */
#include "platform/ads/BannerView.h"

#include "platform/Log.h"
#include "platform/ads/AdsSdk.h"

namespace tp::ads {

BannerView::BannerView(AdKey, std::weak_ptr<AdsSdk* const> sdk, std::string unitId, AdSize size, AdPosition position)
    : sdk_(std::move(sdk)),
      unitId_(std::move(unitId)),
      size_(size),
      position_(position),
      format_(size.type == AdSize::Type::MediumRectangle ? AdFormat::MediumRectangle : AdFormat::Banner) {}

BannerView::~BannerView() {
    if (auto* s = sdk()) s->cancelLoad(pendingLoad_);
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size, AdPosition position) {
    if (auto* sdk = AdsSdk::current()) return Create(*sdk, adUnitId, size, position);
    return std::make_shared<BannerView>(AdKey{}, std::weak_ptr<AdsSdk* const>{}, adUnitId, size, position);
}

std::shared_ptr<BannerView> BannerView::Create(AdsSdk& sdk, const std::string& adUnitId, AdSize size,
                                               AdPosition position) {
    auto view = std::make_shared<BannerView>(AdKey{}, sdk.link(), adUnitId, size, position);
    // Registration takes a shared_ptr, which does not exist yet inside the constructor, so it has
    // to follow make_shared.
    sdk.registerBanner(view);
    return view;
}

AdsSdk* BannerView::sdk() const {
    // The link shares a cell holding the SDK's address; locking fails once the cell is released,
    // which gives null instead of a dangling pointer.
    auto link = sdk_.lock();
    return link ? *link : nullptr;
}

void BannerView::LoadAd(const AdRequest&) {
    if (auto* s = sdk()) s->loadBanner(*this);
    else Log::warning("ads: BannerView::LoadAd with no ads SDK running; the load is dropped");
}

void BannerView::Show() {
    // A destroyed view keeps its hidden flag, as destruction is final.
    if (auto* s = sdk()) s->showBanner(*this);
    else if (!destroyed_) hidden_ = false;
}

void BannerView::Hide() {
    if (auto* s = sdk()) s->hideBanner(*this);
    else hidden_ = true;
}

void BannerView::Destroy() {
    if (auto* s = sdk()) s->destroyBanner(*this);
    else destroyed_ = true;
}

}  // namespace tp::ads
