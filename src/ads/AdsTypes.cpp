/*
 * Registers the ads component types under the names by which the registry finds them, and installs
 * the port through which the game asks for ads.
 */
#include "ads/AdsTypes.h"

#include "ads/AdsGamePort.h"
#include "ads/AdsManager.h"
#include "ads/ShowBannerAds.h"
#include "ads/ShowInterstitialRewardedAd.h"
#include "ads/ShowMediumRectangle.h"
#include "ads/ShowRewardedAd.h"
#include "ads/Show_Admob_InterstitialAd.h"
#include "platform/TypeRegistry.h"

namespace tp {

void registerAdsTypes() {
    auto& r = TypeRegistry::instance();
    r.add<AdsManager>("AdsManager");
    r.add<ShowRewardedAd>("ShowRewardedAd");
    r.add<ShowInterstitialRewardedAd>("ShowInterstitialRewardedAd");
    r.add<Show_Admob_InterstitialAd>("Show_Admob_InterstitialAd");
    r.add<ShowBannerAds>("ShowBannerAds");
    r.add<ShowMediumRectangle>("ShowMediumRectangle");
    // The game reaches this module through its port, which comes with the types.
    static AdsGamePort port;
    // The game is handed a bare pointer, so the port is static and stays valid after this function
    // returns.
    trailpark::installAds(&port);
}

}  // namespace tp
