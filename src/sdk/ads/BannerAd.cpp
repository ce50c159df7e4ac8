/*
 * Gives the game a banner object whose calls are passed to the SDK, which does the loading and
 * changes the view's flags. The link to the SDK is weak and looked up on each call; once it is
 * gone, show, hide and destroy only set the local flags and load is dropped.
 */
#include "sdk/ads/BannerAd.h"

#include "platform/Log.h"
#include "sdk/ads/AdsSdk.h"

namespace tp::ads {

BannerAd::BannerAd(AdKey, std::weak_ptr<AdsSdk* const> sdk, std::string unitId, AdSize size, AdPosition position)
    : sdk_(std::move(sdk)),
      unitId_(std::move(unitId)),
      size_(size),
      position_(position),
      format_(size.type == AdSize::Type::MediumRectangle ? AdFormat::MediumRectangle : AdFormat::Banner) {}

BannerAd::~BannerAd() {
    // A view dropped while loading takes its load with it; with no load under way the id is 0 and
    // nothing is removed.
    if (auto* s = sdk()) s->cancelLoad(pendingLoad_);
}

std::shared_ptr<BannerAd> BannerAd::create(const std::string& adUnitId, AdSize size, AdPosition position) {
    if (auto* sdk = AdsSdk::current()) return create(*sdk, adUnitId, size, position);
    return std::make_shared<BannerAd>(AdKey{}, std::weak_ptr<AdsSdk* const>{}, adUnitId, size, position);
}

std::shared_ptr<BannerAd> BannerAd::create(AdsSdk& sdk, const std::string& adUnitId, AdSize size,
                                               AdPosition position) {
    auto view = std::make_shared<BannerAd>(AdKey{}, sdk.link(), adUnitId, size, position);
    // Registered after construction because the SDK keeps a weak pointer, which needs the finished
    // shared_ptr.
    sdk.registerBanner(view);
    return view;
}

AdsSdk* BannerAd::sdk() const {
    auto link = sdk_.lock();
    return link ? *link : nullptr;
}

void BannerAd::load(const AdQuery&) {
    if (auto* s = sdk()) s->loadBanner(*this);
    else Log::warning("ads: BannerAd::load with no ads SDK running; the load is dropped");
}

void BannerAd::show() {
    if (auto* s = sdk()) s->showBanner(*this);
    else if (!destroyed_) hidden_ = false;
}

void BannerAd::hide() {
    if (auto* s = sdk()) s->hideBanner(*this);
    else hidden_ = true;
}

void BannerAd::destroy() {
    if (auto* s = sdk()) s->destroyBanner(*this);
    else destroyed_ = true;
}

}  // namespace tp::ads
