/*
 * Turns ad calls into timed loads and queued callbacks that reach the game only from pump(). A
 * load waits in loads_ until its latency has passed; its completion then records the result and
 * queues the event. Showing a full-screen ad fills showing_, which makes deliver() pass over Main
 * entries until close() empties it and queues the closing events. Banners share the loads and the
 * queue but are held weakly, so their owners decide how long they live.
 */
#include "sdk/ads/AdsSdk.h"

#include <algorithm>

#include "sdk/ads/AppOpenAd.h"
#include "sdk/ads/BannerAd.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"
#include "sdk/ads/RewardedInterstitialAd.h"

namespace tp::ads {
namespace {

// The manual clock adds 1/60 s a frame; sums of it fall a hair short of
// round numbers, which must not push a result one frame late.
constexpr double kTimeEpsilon = 1e-9;

std::shared_ptr<FullScreenAd> makeAd(AdKey key, AdsSdk& sdk, AdFormat format, const std::string& unitId) {
    switch (format) {
        case AdFormat::Interstitial: return std::make_shared<InterstitialAd>(key, sdk, unitId);
        case AdFormat::Rewarded: return std::make_shared<RewardedAd>(key, sdk, unitId);
        case AdFormat::RewardedInterstitial: return std::make_shared<RewardedInterstitialAd>(key, sdk, unitId);
        case AdFormat::AppOpen: return std::make_shared<AppOpenAd>(key, sdk, unitId);
        case AdFormat::Banner:
        case AdFormat::MediumRectangle: break;
    }
    // Banner formats have no full-screen object. requestFullScreen() uses the result unchecked, so
    // it must be given one of the four formats above.
    return nullptr;
}

}  // namespace

AdsSdk* AdsSdk::current_ = nullptr;

// Ads and banners keep weak links to self_, so resetting it turns their sdk() into null.
AdsSdk::AdsSdk(uint32_t seed) : self_(std::make_shared<AdsSdk* const>(this)), network_(seed) {}

AdsSdk::~AdsSdk() {
    if (current_ == this) current_ = nullptr;
    // Ads and views dropped by the queue below must already see no SDK.
    self_.reset();
}

AdsSdk* AdsSdk::current() { return current_; }
void AdsSdk::setCurrent(AdsSdk* sdk) { current_ = sdk; }

// --- the pump -------------------------------------------------------------

void AdsSdk::pump(double realNow) {
    if (pumping_) return;  // a callback that pumps would deliver out of order
    pumping_ = true;
    now_ = realNow;
    // A load requested before the first pump has no start time, so its latency runs from here:
    // with latency 0.5 and a first pump at 10.0 it is due at 10.5.
    for (auto& l : loads_)
        if (!l.startedAt) l.startedAt = realNow;
    // Closing an ad and finishing loads come before deliver(), so the entries they queue can go
    // out in this same pump.
    advanceShowing();
    completeDueLoads();
    deliver();
    pumping_ = false;
}

void AdsSdk::completeDueLoads() {
    std::vector<Load> due;
    for (auto it = loads_.begin(); it != loads_.end();) {
        if (*it->startedAt + it->latency <= *now_ + kTimeEpsilon) {
            due.push_back(std::move(*it));
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    // Loads found due together complete by due time, ties in request order: one started at 0 with
    // latency 2 comes after one started at 1 with latency 0.5, since 2 is later than 1.5.
    std::stable_sort(due.begin(), due.end(), [](const Load& a, const Load& b) {
        return *a.startedAt + a.latency < *b.startedAt + b.latency;
    });
    for (auto& l : due) {
        if (l.fills) l.complete(std::nullopt);
        else l.complete(AdError{AdErrorCode::NoFill, "No fill."});
    }
}

void AdsSdk::deliver() {
    // Entries queued from here on get this number or higher and wait for the next pump, so a
    // callback that keeps queueing cannot trap the loop.
    const uint64_t limit = nextSeq_;
    for (;;) {
        // Searches from the front each time, since the last callback may have changed the queue or
        // the hold. A held Main entry is stepped over, so later Background and Lifecycle entries
        // still go out.
        auto it = std::find_if(queue_.begin(), queue_.end(),
                               [&](const Entry& e) { return e.seq < limit && !held(e); });
        if (it == queue_.end()) break;
        // Moved out and erased before the call, because a callback that queues something would
        // invalidate the iterator.
        auto fn = std::move(it->fn);
        queue_.erase(it);
        // May queue more, show an ad (holding what follows) or dismiss one.
        fn();
    }
}

uint64_t AdsSdk::push(Lane lane, std::function<void()> fn) {
    const uint64_t seq = nextSeq_++;
    queue_.push_back({seq, lane, std::move(fn)});
    return seq;
}

uint64_t AdsSdk::raise(std::function<void()> fn) {
    // The lane is fixed when the entry is queued; switching raiseOnMain_ later does not move it.
    return push(raiseOnMain_ ? Lane::Main : Lane::Background, std::move(fn));
}

void AdsSdk::note(Record::Kind kind, std::optional<AdFormat> format, std::string unitId, std::string detail) {
    history_.push_back({kind, format, std::move(unitId), now_.value_or(0), std::move(detail)});
}

int AdsSdk::count(Record::Kind kind, std::optional<AdFormat> format) const {
    return static_cast<int>(std::count_if(history_.begin(), history_.end(), [&](const Record& r) {
        return r.kind == kind && (!format || r.format == format);
    }));
}

// --- loads ----------------------------------------------------------------

uint64_t AdsSdk::startLoad(AdFormat format, const std::string& unitId, Completion complete) {
    note(Record::Kind::Request, format, unitId);
    // Both refusals run complete before returning and give back 0, which no load has because ids
    // start at 1.
    if (unitId.empty()) {
        complete(AdError{AdErrorCode::InvalidRequest, "Invalid request: missing ad unit id."});
        return 0;
    }
    if (!online_) {
        complete(AdError{AdErrorCode::NetworkError, "Network error: not reachable."});
        return 0;
    }
    const uint64_t id = nextLoad_++;
    // Drawn now and stored, like the latency, so settings changed later leave this load alone. The
    // start time is that of the last pump, not of the call.
    const bool fills = network_.drawFill(format);
    loads_.push_back({id, format, unitId, network_.settings[format].latency, now_, fills, std::move(complete)});
    return id;
}

void AdsSdk::cancelLoad(uint64_t id) {
    // The completion is dropped without running, so a cancelled load reports nothing. An id of 0
    // matches no load.
    std::erase_if(loads_, [id](const Load& l) { return l.id == id; });
}

void AdsSdk::setOnline(bool online) {
    online_ = online;
    if (online) return;
    auto failing = std::move(loads_);
    loads_.clear();
    for (auto& l : failing) l.complete(AdError{AdErrorCode::NetworkError, "Network error: connection lost."});
}

void AdsSdk::requestFullScreen(AdFormat format, const std::string& unitId, FullScreenDone done) {
    const bool refused = network_.settings[format].showRefused;
    startLoad(format, unitId, [this, format, unitId, refused, done = std::move(done)](std::optional<AdError> error) {
        if (error) {
            note(Record::Kind::LoadFailed, format, unitId, error->message);
            raise([done, e = *error] { done(nullptr, e); });
            return;
        }
        auto ad = makeAd(AdKey{}, *this, format, unitId);
        ad->refused_ = refused;
        note(Record::Kind::Loaded, format, unitId);
        raise([done, ad] { done(ad, std::nullopt); });
    });
}

// --- full-screen ads ------------------------------------------------------

void AdsSdk::show(FullScreenAd& ad, std::function<void(const Reward&)> onReward) {
    // Queued events capture this pointer, so the ad stays alive until they are delivered even if
    // the game drops it. The ad must already be owned by a shared_ptr.
    auto self = ad.shared_from_this();
    auto fail = [&](AdErrorCode code, std::string message) {
        note(Record::Kind::ShowFailed, ad.format(), ad.adUnitId(), message);
        raise([self, e = AdError{code, std::move(message)}] { self->onShowFailed.invoke(e); });
    };
    // Tested before the state, since a destroyed ad is not Ready either and would otherwise report
    // AdReused.
    if (ad.destroyed()) {
        note(Record::Kind::ShowFailed, ad.format(), ad.adUnitId(), "destroyed");
        return;  // a destroyed ad raises nothing more
    }
    if (ad.state_ != FullScreenAd::State::Ready) return fail(AdErrorCode::AdReused, "The ad has already been shown.");
    // A refusal or a simulated failure uses the ad up, so a second show gives AdReused. If another
    // ad is showing, this one stays Ready and can be tried again.
    if (ad.refused_) {
        ad.state_ = FullScreenAd::State::Used;
        return fail(AdErrorCode::ShowFailed, "The network cannot show this ad.");
    }
    if (showing_) return fail(AdErrorCode::AnotherAdShowing, "Another full-screen ad is showing.");
    const FormatSettings& settings = network_.settings[ad.format()];
    if (settings.showFails) {
        ad.state_ = FullScreenAd::State::Used;
        return fail(AdErrorCode::ShowFailed, "Simulated show failure.");
    }

    ad.state_ = FullScreenAd::State::Showing;
    note(Record::Kind::Show, ad.format(), ad.adUnitId());
    Showing s;
    s.ad = self;
    s.onReward = std::move(onReward);
    s.shownAt = now_;
    s.watch = settings.watch;
    s.earn = isRewarded(ad.format()) && settings.earnReward;
    // With earn set and no watch time the reward is earned at once; with watch at 30 this stays
    // false until advanceShowing() sees 30 seconds pass.
    s.earned = s.earn && !s.watch;
    s.lastSeq = push(Lane::Lifecycle, [this] {
        if (onAppPause) onAppPause(true);
    });
    // Background events are queued now, right behind the pause. With main-thread delivery on,
    // closingEntries() creates them when the ad closes.
    if (!raiseOnMain_) {
        push(Lane::Background, [self] { self->onOpened.invoke(); });
        push(Lane::Background, [self] { self->onImpression.invoke(); });
        if (s.earned) {
            push(Lane::Background, [r = network_.reward, cb = s.onReward] {
                if (cb) cb(r);
            });
            // Stops closingEntries() from giving the reward a second time.
            s.rewardRaised = true;
        }
        s.lastSeq = push(Lane::Background, [self, v = network_.paidValue(ad.format())] { self->onPaid.invoke(v); });
    }
    showing_ = std::move(s);
}

void AdsSdk::destroy(FullScreenAd& ad) {
    if (ad.destroyed()) return;
    note(Record::Kind::Destroy, ad.format(), ad.adUnitId());
    // destroyed() answers true from now on, but the state stays Showing until close() changes it.
    if (ad.state_ == FullScreenAd::State::Showing) ad.destroyRequested_ = true;
    else ad.state_ = FullScreenAd::State::Destroyed;
}

std::optional<AdFormat> AdsSdk::currentFormat() const {
    if (!showing_) return std::nullopt;
    return showing_->ad->format();
}

bool AdsSdk::dismiss() {
    if (!showing_) return false;
    close("closed by the player");
    return true;
}

bool AdsSdk::click() {
    if (!showing_) return false;
    note(Record::Kind::Click, showing_->ad->format(), showing_->ad->adUnitId());
    if (showing_->clicked) return true;  // the SDK reports one click per ad
    showing_->clicked = true;
    // With main-thread delivery the flag is enough, as closingEntries() adds the event. Otherwise
    // lastSeq moves on so that the closing events land behind this click.
    if (!raiseOnMain_) {
        showing_->lastSeq = push(Lane::Background, [ad = showing_->ad] { ad->onClicked.invoke(); });
    }
    return true;
}

void AdsSdk::advanceShowing() {
    if (!showing_) return;
    Showing& s = *showing_;
    if (!s.shownAt) s.shownAt = now_;
    // An ad shown at 10.0 with watch 30 closes at the first pump that reaches 40.0.
    if (s.watch && *now_ - *s.shownAt + kTimeEpsilon >= *s.watch) {
        s.earned = s.earn;
        // Empties showing_, which s refers to, so s must not be used after this.
        close("watched to the end");
    }
}

std::vector<AdsSdk::Entry> AdsSdk::closingEntries(Showing& s) {
    std::vector<Entry> out;
    // These new numbers may end up ahead of lower ones, so the queue is not sorted by seq:
    // position sets the order, seq only whether the current pump may deliver.
    auto add = [&](Lane lane, std::function<void()> fn) { out.push_back({nextSeq_++, lane, std::move(fn)}); };
    auto ad = s.ad;
    auto resume = [this] {
        if (onAppPause) onAppPause(false);
    };
    auto reward = [r = network_.reward, cb = s.onReward] {
        if (cb) cb(r);
    };
    auto closed = [ad] { ad->onClosed.invoke(); };

    if (raiseOnMain_) {
        add(Lane::Lifecycle, resume);
        add(Lane::Main, [ad] { ad->onOpened.invoke(); });
        add(Lane::Main, [ad] { ad->onImpression.invoke(); });
        if (s.clicked) add(Lane::Main, [ad] { ad->onClicked.invoke(); });
        if (s.earned) add(Lane::Main, reward);
        add(Lane::Main, [ad, v = network_.paidValue(ad->format())] { ad->onPaid.invoke(v); });
        add(Lane::Main, closed);
    } else {
        if (s.earned && !s.rewardRaised) add(Lane::Background, reward);
        add(Lane::Background, closed);
        add(Lane::Lifecycle, resume);
    }
    return out;
}

void AdsSdk::close(const char* reason) {
    // Taken out first: clearing showing_ lifts the hold on Main entries, and s.ad keeps the ad
    // alive to the end of this function.
    Showing s = std::move(*showing_);
    showing_.reset();
    FullScreenAd& ad = *s.ad;
    note(Record::Kind::Dismiss, ad.format(), ad.adUnitId(), reason);
    ad.state_ = ad.destroyRequested_ ? FullScreenAd::State::Destroyed : FullScreenAd::State::Used;

    // Right behind what this ad already raised if that is still queued (shown
    // and closed between two pumps), else ahead of everything held meanwhile.
    auto at = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.seq == s.lastSeq; });
    // The pause must stay ahead of the resume. With pause 7, held action 8 and closing entries 9
    // to 13, the order becomes 7, 9 to 13, 8; if 7 has already gone, it is 9 to 13, 8.
    at = at == queue_.end() ? queue_.begin() : std::next(at);
    auto entries = closingEntries(s);
    queue_.insert(at, std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
}

std::optional<AdsSdk::Presentation> AdsSdk::presentation() const {
    if (!showing_) return std::nullopt;
    const Showing& s = *showing_;
    Presentation p;
    p.format = s.ad->format();
    p.formatName = formatName(p.format);
    p.unitId = s.ad->adUnitId();
    p.timeOnScreen = (now_ && s.shownAt) ? std::max(0.0, *now_ - *s.shownAt) : 0.0;
    if (s.watch) p.closesIn = std::max(0.0, *s.watch - p.timeOnScreen);
    p.rewarded = isRewarded(p.format);
    p.rewardEarned = s.earned;
    return p;
}

// --- banners --------------------------------------------------------------

void AdsSdk::registerBanner(const std::shared_ptr<BannerAd>& view) {
    // Expired views are cleared out here, so the list does not grow with each banner ever made.
    // Appending keeps creation order for visibleBanners().
    std::erase_if(banners_, [](const std::weak_ptr<BannerAd>& w) { return w.expired(); });
    banners_.push_back(view);
}

void AdsSdk::loadBanner(BannerAd& view) {
    if (view.destroyed_) return;
    // The replaced load reports nothing. loaded_ is left as it is, so an ad already on screen
    // stays there while the new one loads.
    cancelLoad(view.pendingLoad_);
    view.pendingLoad_ = 0;
    std::weak_ptr<BannerAd> weak = view.shared_from_this();
    const AdFormat format = view.format();
    const std::string unitId = view.adUnitId();
    // startLoad may complete at once (offline), so the id is stored only if
    // the load is still under way afterwards.
    uint64_t id = startLoad(format, unitId, [this, weak, format, unitId](std::optional<AdError> error) {
        auto v = weak.lock();
        if (!v || v->destroyed_) return;
        v->pendingLoad_ = 0;
        if (error) {
            note(Record::Kind::LoadFailed, format, unitId, error->message);
            raise([v, e = *error] { v->onLoadFailed.invoke(e); });
            return;
        }
        note(Record::Kind::Loaded, format, unitId);
        v->loaded_ = true;
        // A new ad gets its own impression. If the view is hidden, showBanner() records it later.
        v->impressionRecorded_ = false;
        raise([v] { v->onLoaded.invoke(); });
        if (!v->hidden_) bannerImpression(*v);
    });
    view.pendingLoad_ = id;
}

void AdsSdk::bannerImpression(BannerAd& view) {
    if (view.impressionRecorded_) return;
    // Kept per loaded ad, so hiding and showing the view again does not raise impression and paid
    // twice.
    view.impressionRecorded_ = true;
    auto v = view.shared_from_this();
    raise([v] { v->onImpression.invoke(); });
    raise([v, value = network_.paidValue(view.format())] { v->onPaid.invoke(value); });
}

void AdsSdk::showBanner(BannerAd& view) {
    if (view.destroyed_) return;
    note(Record::Kind::Show, view.format(), view.adUnitId());
    view.hidden_ = false;
    if (view.loaded_) bannerImpression(view);
}

void AdsSdk::hideBanner(BannerAd& view) {
    if (view.destroyed_) return;
    note(Record::Kind::Hide, view.format(), view.adUnitId());
    view.hidden_ = true;
}

void AdsSdk::destroyBanner(BannerAd& view) {
    if (view.destroyed_) return;
    note(Record::Kind::Destroy, view.format(), view.adUnitId());
    cancelLoad(view.pendingLoad_);
    view.pendingLoad_ = 0;
    view.destroyed_ = true;
}

std::vector<AdsSdk::BannerPresentation> AdsSdk::visibleBanners() const {
    std::vector<BannerPresentation> out;
    for (const auto& w : banners_)
        if (auto v = w.lock(); v && v->isOnScreen())
            out.push_back({v->format(), v->adUnitId(), v->size(), v->position()});
    return out;
}

// --- AdsService operations -------------------------------------------------

void AdsSdk::initialize(std::function<void(const StartStatus&)> onComplete) {
    note(Record::Kind::Initialize, std::nullopt, {});
    std::map<std::string, NetworkStatus> map;
    for (const auto& a : network_.adapters) {
        NetworkStatus st;
        // Read at the call, not at delivery: going offline before the next pump does not change
        // the reported status.
        st.state = a.ready && online_ ? NetworkState::Ready : NetworkState::NotReady;
        st.Description = !online_ ? "Network not reachable." : (a.ready ? "Ready." : "Adapter not available.");
        map[a.name] = st;
    }
    raise([cb = std::move(onComplete), status = StartStatus(std::move(map))] {
        if (cb) cb(status);
    });
}

void AdsSdk::runOnMainThread(std::function<void()> action) {
    // Uses the Main lane whatever raiseOnMain_ says, so an action waits while a full-screen ad is
    // up.
    if (action) push(Lane::Main, std::move(action));
}

void AdsSdk::openAdInspector(std::function<void(std::optional<AdError>)> onClosed) {
    note(Record::Kind::Inspector, std::nullopt, {});
    std::optional<AdError> error;
    if (!online_) error = AdError{AdErrorCode::NetworkError, "Network error: not reachable."};
    raise([cb = std::move(onClosed), error] {
        if (cb) cb(error);
    });
}

}  // namespace tp::ads
