#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdError.h"
#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdFormat.h"
#include "sdk/ads/AdKey.h"
#include "sdk/ads/AdTypes.h"

namespace tp::ads {

class AdsSdk;

// What the four full-screen formats share. An ad object is shown at most
// once; the game loads a new one for the next show.
//
// Every call is main-thread only. The object may outlive the SDK: then it can
// no longer be shown and Destroy only marks it.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    enum class State { Ready, Showing, Used, Destroyed };

    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdEvent<> onOpened;
    AdEvent<> onClosed;
    AdEvent<const AdError&> onShowFailed;
    AdEvent<> onImpression;
    AdEvent<> onClicked;
    AdEvent<const AdRevenue&> onPaid;

    // Loaded, not yet shown, not destroyed, not refused by the network, and
    // the SDK is still there.
    bool canShow() const;
    // Safe at any time. On an ad that is on screen it takes effect when the
    // ad closes: the player finishes it and its events (reward included) still
    // arrive. Events raised before the call are still delivered.
    void destroy();

    AdFormat format() const { return format_; }
    const std::string& adUnitId() const { return unitId_; }
    State state() const { return state_; }
    bool destroyed() const { return state_ == State::Destroyed || destroyRequested_; }

protected:
    FullScreenAd(AdsSdk& sdk, AdFormat format, std::string unitId);
    void present(std::function<void(const Reward&)> onReward);
    AdsSdk* sdk() const;  // null once the SDK is gone

private:
    friend class AdsSdk;

    std::weak_ptr<AdsSdk* const> sdk_;
    const AdFormat format_;
    const std::string unitId_;
    State state_ = State::Ready;
    bool destroyRequested_ = false;
    bool refused_ = false;  // loaded under show=refuse
};

}  // namespace tp::ads
