// AdsManager: the rewarded ad and the rewarded interstitial.
#include "ads/AdDiagnostics.h"
#include "ads/AdsManager.h"
#include "ads/ShowInterstitialRewardedAd.h"
#include "ads/ShowRewardedAd.h"
#include "platform/Runtime.h"
#include "platform/Services.h"

namespace tp {

// ---- rewarded ---------------------------------------------------------------

void AdsManager::ShowAdmobRewardedAd() {
    // Comes first, so that a fallback armed by an earlier request cannot pay out on top of this
    // one.
    dropPendingPayouts();
    if (InternetStatus() && !IsDisPlayRewarded) {
        LoadRewardedAd();
        return;
    }
    // Reached offline, or while an earlier request still holds IsDisPlayRewarded. Nothing is
    // loaded; the overlay opens with a message and the sequence closes it after two seconds.
    ShowLoading(true);
    startSequence(_ShowRewardedAd(false));
}

void AdsManager::LoadRewardedAd() {
    if (!InternetStatus()) return;
    const std::string id = unitId(TestRewardedID, googleAdmob.AdmobRewardedIds.AdmobRewardedID);
    // Tested before the flag and the overlay are touched, so leaving here blocks no later request
    // and leaves no overlay open.
    if (id.empty()) return;
    // Inside this class the plain name RewardedAd means the member; the SDK type has to be written
    // ads::RewardedAd.
    if (RewardedAd) RewardedAd->destroy();
    // Held from the request until the load fails, the ad closes or DestroyRewardedAd runs.
    // Meanwhile ShowAdmobRewardedAd starts no second load.
    IsDisPlayRewarded = true;
    ShowLoading(true);
    ads::RewardedAd::load(id, ads::AdQuery{},
                          [self = ref<AdsManager>()](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::LoadError> error) {
                              // The load may finish after the manager has been destroyed; the
                              // result is then dropped.
                              if (AdsManager* m = self.get()) m->rewardedLoaded(std::move(ad), error);
                          });
}

// Ends a load in one of three ways: show the ad, show a message, or, with fail-over on, arm a
// payout and try an interstitial instead.
void AdsManager::rewardedLoaded(std::shared_ptr<ads::RewardedAd> ad, const std::optional<ads::LoadError>& error) {
    if (!error && ad) {
        DebugLog("Rewarded ad loaded.");
        RewardedAd = std::move(ad);
        RewardedAdEventHandlers(*RewardedAd);
        // Cleared just before the sequence starts, so its check after the one-second wait reacts
        // only to a close flagged during that wait.
        IsLoadingClose = false;
        startSequence(_ShowRewardedAd(true));
        return;
    }
    DebugLog("Rewarded ad failed to load: " + loadFailure(error));
    if (!googleAdmob.AdmobRewardedIds.AdmobRewardedFailOver) {
        IsDisPlayRewarded = false;
        startSequence(_ShowRewardedAd(false));
        return;
    }
    IsCallRewarded = true;
    // Remembers which trigger is registered at this moment. payRewardedFallback compares against
    // it later.
    rewardedPayoutFor_ = ShowRewardedAd::instance;
    IsShowLoading = false;
    IsDisPlayRewarded = false;
    // The overlay was already flagged as closed, so no interstitial is started.
    if (IsLoadingClose) return;
    // With no interstitial to be had the overlay would stay up with nothing
    // left to close it; say so and close it as any failed request does.
    if (canLoadInterstitial()) LoadInterstitialAds();
    else startSequence(_ShowRewardedAd(false));
}

// With Check true and an ad ready, shows it and then closes the overlay. In every other case,
// including an ad that cannot be shown after all, it puts up a message and closes the overlay.
Routine AdsManager::_ShowRewardedAd(bool Check) {
    if (Check && RewardedAd && RewardedAd->canShow()) {
        co_await WaitReal{1};
        // Both are tested again because a second has passed, in which the overlay may have been
        // closed or DestroyRewardedAd may have emptied the pointer.
        if (!IsLoadingClose && RewardedAd)
            RewardedAd->show([self = ref<AdsManager>()](const ads::Reward& reward) {
                // The payout hangs on the SDK's reward callback and not on the ad closing, so an
                // ad closed without a reward pays nothing.
                if (AdsManager* m = self.get()) {
                    m->DebugLog("Rewarded ad earned " + std::to_string(reward.amount) + " " + reward.kind + ".");
                    m->CheckRewardedCallBack();
                }
            });
        // Game frames stop while the ad is on screen, so this resumes once the
        // player is back and the ad has closed.
        co_await WaitReal{1};
        ShowLoading(false);
        co_return;
    }
    // Asks about the connection now, not when the request began, so a connection lost during the
    // load gives the internet message.
    setLoadingText(InternetStatus() ? "Ads Not Available..." : "Internet Not Available...");
    co_await WaitReal{2};
    ShowLoading(false);
}

// ---- the interstitial fallback's payout -------------------------------------

void AdsManager::dropPendingPayouts() {
    // Clears both kinds whichever one is asked for, because both fall back to the same
    // interstitial.
    IsCallRewarded = false;
    IsCallRewardedInterstitial = false;
    rewardedPayoutFor_.reset();
    rewardedInterstitialPayoutFor_.reset();
}

// A trigger that has gone with its screen, or that another one replaced, gets
// nothing: the tag it would pay is no longer the one the player asked for.
void AdsManager::payRewardedFallback() {
    Component* armed = rewardedPayoutFor_.get();
    // Emptied before paying, so one arming pays at most once. If trigger A armed it and B is
    // registered by now, the pointers differ and neither is paid.
    rewardedPayoutFor_.reset();
    if (armed && armed == ShowRewardedAd::instance.get()) CheckRewardedCallBack();
}

void AdsManager::payRewardedInterstitialFallback() {
    Component* armed = rewardedInterstitialPayoutFor_.get();
    rewardedInterstitialPayoutFor_.reset();
    if (armed && armed == ShowInterstitialRewardedAd::instance.get()) CheckRewardedInterstitialCallBack();
}

// Pays whichever trigger is registered now, or nobody if there is none. An earned reward comes
// here directly; the fallback first checks that the trigger is still the one that armed it.
void AdsManager::CheckRewardedCallBack() {
    if (ShowRewardedAd* trigger = ShowRewardedAd::instance.get()) trigger->Get_RewardedAd_User_ReWard();
}

void AdsManager::RewardedAdEventHandlers(ads::RewardedAd& ad) {
    Ref<AdsManager> self = ref<AdsManager>();
    passDiagnostics(ad, self, "Rewarded ad");
    // Closing the ad frees the flag, which lets ShowAdmobRewardedAd load again.
    ad.onClosed += [self] {
        if (AdsManager* m = self.get()) m->IsDisPlayRewarded = false;
    };
}

void AdsManager::DestroyRewardedAd() {
    if (!RewardedAd) return;
    RewardedAd->destroy();
    RewardedAd.reset();
    // Cleared here without waiting for onClosed, so a new request is possible at once.
    IsDisPlayRewarded = false;
}

// ---- rewarded interstitial --------------------------------------------------

void AdsManager::ShowRewardedInterstitialAd() {
    // Same flow as ShowAdmobRewardedAd, but guarded by its own flag, so a rewarded ad under way
    // does not block this request by itself.
    dropPendingPayouts();
    if (InternetStatus() && !IsDisPlayRewardedInterstitial) {
        RequestAndLoadRewardedInterstitialAd();
        return;
    }
    ShowLoading(true);
    startSequence(ShowRewardedInterstitialAd(false));
}

void AdsManager::RequestAndLoadRewardedInterstitialAd() {
    if (!InternetStatus()) return;
    const std::string id =
        unitId(TestRewardedInterstitialID, googleAdmob.AdmobRewardedInterstitialIds.AdmobRewardedInterstitialID);
    if (id.empty()) return;
    if (rewardedInterstitialAd) rewardedInterstitialAd->destroy();
    IsDisPlayRewardedInterstitial = true;
    ShowLoading(true);
    ads::RewardedInterstitialAd::load(
        id, ads::AdQuery{},
        [self = ref<AdsManager>()](std::shared_ptr<ads::RewardedInterstitialAd> ad, std::optional<ads::LoadError> error) {
            if (AdsManager* m = self.get()) m->rewardedInterstitialLoaded(std::move(ad), error);
        });
}

void AdsManager::rewardedInterstitialLoaded(std::shared_ptr<ads::RewardedInterstitialAd> ad,
                                            const std::optional<ads::LoadError>& error) {
    if (!error && ad) {
        DebugLog("Rewarded interstitial ad loaded.");
        rewardedInterstitialAd = std::move(ad);
        RewardedInterstitialEventHandlers(*rewardedInterstitialAd);
        // Requested again here, which the plain rewarded flow does not do, so the overlay is up
        // for the second before the ad even if it was closed during the load.
        ShowLoading(true);
        IsLoadingClose = false;
        startSequence(ShowRewardedInterstitialAd(true));
        return;
    }
    DebugLog("Rewarded interstitial ad failed to load: " + loadFailure(error));
    if (!googleAdmob.AdmobRewardedInterstitialIds.AdmobRewardedInterstitialFailOver) {
        IsDisPlayRewardedInterstitial = false;
        startSequence(ShowRewardedInterstitialAd(false));
        return;
    }
    // Arms the payout for the trigger registered now, before any interstitial is requested, so it
    // is in place when that ad runs.
    IsCallRewardedInterstitial = true;
    rewardedInterstitialPayoutFor_ = ShowInterstitialRewardedAd::instance;
    IsShowLoading = false;
    IsDisPlayRewardedInterstitial = false;
    if (IsLoadingClose) return;
    if (canLoadInterstitial()) LoadInterstitialAds();
    else startSequence(ShowRewardedInterstitialAd(false));
}

// The sequence behind the public method of the same name; the bool selects this overload, and it
// has to be run through startSequence.
Routine AdsManager::ShowRewardedInterstitialAd(bool Check) {
    if (Check && rewardedInterstitialAd && rewardedInterstitialAd->canShow()) {
        co_await WaitReal{1};
        if (!IsLoadingClose && rewardedInterstitialAd)
            rewardedInterstitialAd->show([self = ref<AdsManager>()](const ads::Reward& reward) {
                if (AdsManager* m = self.get()) {
                    m->DebugLog("Rewarded interstitial ad earned " + std::to_string(reward.amount) + " " + reward.kind + ".");
                    m->CheckRewardedInterstitialCallBack();
                }
            });
        co_await WaitReal{1};
        ShowLoading(false);
        co_return;
    }
    if (InternetStatus()) {
        setLoadingText("Ads Not Available...");
        // Online, sound resumes as soon as the message appears. Offline it is left as it is until
        // the two seconds are over.
        runtime().services().audio().setPaused(false);
    } else {
        setLoadingText("Internet Not Available...");
    }
    co_await WaitReal{2};
    runtime().services().audio().setPaused(false);
    ShowLoading(false);
}

void AdsManager::CheckRewardedInterstitialCallBack() {
    if (ShowInterstitialRewardedAd* trigger = ShowInterstitialRewardedAd::instance.get())
        trigger->Get_ReWardInterstitial_User_ReWard();
}

void AdsManager::RewardedInterstitialEventHandlers(ads::RewardedInterstitialAd& ad) {
    Ref<AdsManager> self = ref<AdsManager>();
    passDiagnostics(ad, self, "Rewarded interstitial ad");
    ad.onClosed += [self] {
        if (AdsManager* m = self.get()) m->IsDisPlayRewardedInterstitial = false;
    };
}

// Emptying the pointer also stops a sequence still in its one-second wait, which tests it again
// before showing.
void AdsManager::DestroyRewardedInterstitialAd() {
    if (!rewardedInterstitialAd) return;
    rewardedInterstitialAd->destroy();
    rewardedInterstitialAd.reset();
    IsDisPlayRewardedInterstitial = false;
}

}  // namespace tp
