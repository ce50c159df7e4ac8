#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/ads/AdError.h"
#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdFormat.h"
#include "sdk/ads/AdKey.h"
#include "sdk/ads/AdSize.h"
#include "sdk/ads/AdTypes.h"

namespace tp::ads {

class AdsSdk;

// A banner or medium-rectangle view. It goes on screen by itself once its
// ad has loaded, unless it was hidden; Hide and Show toggle that. A view of
// size MediumRectangle uses the network's mrec settings, any other the
// banner settings. Main-thread only; the view may outlive the SDK.
class BannerAd : public std::enable_shared_from_this<BannerAd> {
public:
    // Through AdsSdk::current(). With none, the view is detached: load is
    // logged and does nothing.
    static std::shared_ptr<BannerAd> create(const std::string& adUnitId, AdSize size, AdPosition position);
    static std::shared_ptr<BannerAd> create(AdsSdk& sdk, const std::string& adUnitId, AdSize size,
                                              AdPosition position);
    ~BannerAd();
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    // A new load replaces one still under way.
    void load(const AdQuery& request);
    void show();
    void hide();
    // Cancels a load under way and takes the view off screen for good.
    void destroy();

    AdEvent<> onLoaded;
    AdEvent<const LoadError&> onLoadFailed;
    AdEvent<const AdRevenue&> onPaid;
    AdEvent<> onImpression;
    AdEvent<> onClicked;
    AdEvent<> onOpened;
    AdEvent<> onClosed;

    const std::string& adUnitId() const { return unitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    AdFormat format() const { return format_; }
    bool isLoaded() const { return loaded_; }
    bool isLoading() const { return pendingLoad_ != 0; }
    bool isHidden() const { return hidden_; }
    bool isDestroyed() const { return destroyed_; }
    bool isOnScreen() const { return loaded_ && !hidden_ && !destroyed_; }

    BannerAd(AdKey, std::weak_ptr<AdsSdk* const> sdk, std::string unitId, AdSize size, AdPosition position);

private:
    friend class AdsSdk;
    AdsSdk* sdk() const;

    std::weak_ptr<AdsSdk* const> sdk_;
    const std::string unitId_;
    const AdSize size_;
    const AdPosition position_;
    const AdFormat format_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    bool impressionRecorded_ = false;  // for the ad now loaded
    uint64_t pendingLoad_ = 0;
};

}  // namespace tp::ads
