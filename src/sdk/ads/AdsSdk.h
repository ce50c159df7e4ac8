#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/AdError.h"
#include "sdk/ads/AdFormat.h"
#include "sdk/ads/AdSize.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/ads/SimulatedAdNetwork.h"

namespace tp::ads {

class BannerAd;
class FullScreenAd;

// The simulated mobile ads SDK, owned by the runtime. Single-threaded: every
// call, and every callback it makes, is on the main thread.
//
// Nothing is delivered from inside a call. Load results, ad events and
// callbacks are queued and delivered, in order, by pump(), which the runtime
// calls once per frame with the real time, also while game frames are held.
// An entry queued during a pump waits for the next one.
//
// Full-screen ads: Show puts the ad on screen at once; the next pump sends
// onAppPause(true), and the runtime holds game frames while
// isFullScreenShowing(). The ad closes by dismiss() (the player) or after
// `watch` real seconds. Then, with raise-on-main-thread on (what the game
// uses), the next pump delivers onAppPause(false) first, then the ad's
// events: opened, impression recorded, clicked (if clicked), earned reward,
// paid, closed; and then whatever else was held while the ad was up (load
// results, runOnMainThread actions). The reward is earned when the ad ran to
// its end (reward=earn), or at once with watch=never; closing earlier earns
// nothing.
//
// With raise-on-main-thread off, events are raised as on the SDK's own
// thread: not held while the ad is up (opened, impression and paid arrive
// just after the pause) and closed arrives before onAppPause(false). Only
// runOnMainThread actions are held then. The game must not depend on this.
//
// Settings are read when they matter: fill, latency and show=refuse at the
// load request (a refused ad loads, but canShow() answers false and a show
// fails), show, watch and reward when show is called. Test unit ids get the
// same treatment as any other id.
class AdsSdk {
public:
    explicit AdsSdk(uint32_t seed = 1);
    ~AdsSdk();
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    // The SDK the static Load functions and AdsService reach. Set by the
    // runtime; cleared when that SDK is destroyed. May be null.
    static AdsSdk* current();
    static void setCurrent(AdsSdk* sdk);

    // Driven by the runtime
    void pump(double realNow);
    // Going offline fails every load under way with a network error.
    void setOnline(bool online);
    bool online() const { return online_; }
    void setSeed(uint32_t seed) { network_.setSeed(seed); }
    SimulatedAdNetwork& network() { return network_; }
    const SimulatedAdNetwork& network() const { return network_; }
    // The app's pause (true) and resume (false) notification around a full-screen ad.
    std::function<void(bool paused)> onAppPause;

    // The full-screen ad on screen
    bool isFullScreenShowing() const { return showing_.has_value(); }
    std::optional<AdFormat> currentFormat() const;
    // The player closes the ad; false when none is on screen.
    bool dismiss();
    // The player taps the ad; false when none is on screen.
    bool click();

    // For the windowed client's card: what is on screen and for how long,
    // measured at the last pump.
    struct Presentation {
        AdFormat format;
        std::string formatName;
        std::string unitId;
        double timeOnScreen = 0;
        std::optional<double> closesIn;  // empty: waits for the player
        bool rewarded = false;
        bool rewardEarned = false;
    };
    std::optional<Presentation> presentation() const;

    struct BannerPresentation {
        AdFormat format;
        std::string unitId;
        AdSize size;
        AdPosition position;
    };
    // Banner views now on screen, oldest first.
    std::vector<BannerPresentation> visibleBanners() const;

    // AdsService operations (AdsService.h is the static form the game calls)
    void initialize(std::function<void(const StartStatus&)> onComplete);
    void setRaiseAdEventsOnMainThread(bool on) { raiseOnMain_ = on; }
    bool raiseAdEventsOnMainThread() const { return raiseOnMain_; }
    void runOnMainThread(std::function<void()> action);
    void openAdInspector(std::function<void(std::optional<AdError>)> onClosed);

    // What happened, for tests and scenarios.
    struct Record {
        enum class Kind { Initialize, Request, Loaded, LoadFailed, Show, ShowFailed, Dismiss, Click, Hide, Destroy, Inspector };
        Kind kind;
        std::optional<AdFormat> format;
        std::string unitId;
        double time = 0;     // real time of the last pump
        std::string detail;  // error text, dismissal reason
    };
    const std::vector<Record>& history() const { return history_; }
    int count(Record::Kind kind, std::optional<AdFormat> format = std::nullopt) const;
    void clearHistory() { history_.clear(); }
    size_t loadsUnderWay() const { return loads_.size(); }
    size_t queuedEntries() const { return queue_.size(); }

private:
    friend class FullScreenAd;
    friend class BannerAd;
    friend class InterstitialAd;
    friend class RewardedAd;
    friend class RewardedInterstitialAd;
    friend class AppOpenAd;

    using Completion = std::function<void(std::optional<AdError>)>;
    using FullScreenDone = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadError>)>;

    // Lifecycle entries (pause, resume) are never held; Main entries wait
    // while a full-screen ad covers the app; Background ones do not.
    enum class Lane { Lifecycle, Main, Background };
    struct Entry {
        uint64_t seq;
        Lane lane;
        std::function<void()> fn;
    };
    struct Load {
        uint64_t id;
        AdFormat format;
        std::string unitId;
        double latency;
        std::optional<double> startedAt;  // empty until the first pump
        bool fills;
        Completion complete;
    };
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        std::function<void(const Reward&)> onReward;
        std::optional<double> shownAt;
        std::optional<double> watch;
        bool earn = false;
        bool earned = false;
        bool rewardRaised = false;
        bool clicked = false;
        uint64_t lastSeq = 0;  // the newest entry raised for this ad
    };

    // Used by the ad classes
    void requestFullScreen(AdFormat format, const std::string& unitId, FullScreenDone done);
    void show(FullScreenAd& ad, std::function<void(const Reward&)> onReward);
    void destroy(FullScreenAd& ad);
    void registerBanner(const std::shared_ptr<BannerAd>& view);
    void loadBanner(BannerAd& view);
    void showBanner(BannerAd& view);
    void hideBanner(BannerAd& view);
    void destroyBanner(BannerAd& view);
    void cancelLoad(uint64_t id);
    std::weak_ptr<AdsSdk* const> link() const { return self_; }

    uint64_t startLoad(AdFormat format, const std::string& unitId, Completion complete);
    void completeDueLoads();
    void bannerImpression(BannerAd& view);
    void advanceShowing();
    void close(const char* reason);
    std::vector<Entry> closingEntries(Showing& s);
    uint64_t raise(std::function<void()> fn);
    uint64_t push(Lane lane, std::function<void()> fn);
    void deliver();
    bool held(const Entry& e) const { return e.lane == Lane::Main && showing_.has_value(); }
    void note(Record::Kind kind, std::optional<AdFormat> format, std::string unitId, std::string detail = {});

    static AdsSdk* current_;

    std::shared_ptr<AdsSdk* const> self_;
    SimulatedAdNetwork network_;
    bool online_ = true;
    bool raiseOnMain_ = false;
    std::optional<double> now_;  // real time of the last pump
    bool pumping_ = false;

    std::vector<Load> loads_;
    uint64_t nextLoad_ = 1;
    std::deque<Entry> queue_;
    uint64_t nextSeq_ = 1;
    std::optional<Showing> showing_;
    std::vector<std::weak_ptr<BannerAd>> banners_;
    std::vector<Record> history_;
};

}  // namespace tp::ads
