#pragma once

namespace tp::ads {

// Only the SDK makes ad objects; the game gets them from a Load callback or
// BannerAd::Create.
class AdKey {
    friend class AdsSdk;
    friend class BannerAd;
    AdKey() = default;
};

}  // namespace tp::ads
