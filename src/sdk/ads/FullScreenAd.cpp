/*
 * Passes show and destroy requests to the SDK, which owns the state changes, through a weak link
 * that gives null once the SDK is gone.
 */
#include "sdk/ads/FullScreenAd.h"

#include "sdk/ads/AdsSdk.h"

namespace tp::ads {

FullScreenAd::FullScreenAd(AdsSdk& sdk, AdFormat format, std::string unitId)
    : sdk_(sdk.link()), format_(format), unitId_(std::move(unitId)) {}

AdsSdk* FullScreenAd::sdk() const {
    auto link = sdk_.lock();
    return link ? *link : nullptr;
}

bool FullScreenAd::canShow() const { return state_ == State::Ready && !refused_ && sdk() != nullptr; }

void FullScreenAd::destroy() {
    // With no SDK left to close it, an ad that was on screen keeps the Showing state.
    if (auto* s = sdk()) s->destroy(*this);
    else if (state_ != State::Showing) state_ = State::Destroyed;
}

void FullScreenAd::present(std::function<void(const Reward&)> onReward) {
    if (auto* s = sdk()) s->show(*this, std::move(onReward));
}

}  // namespace tp::ads
