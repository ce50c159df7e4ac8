/*
 * Runs the daily reward window on top of the calendar found on the same object. Each frame ticks
 * the calendar's clock and, unless a day is waiting to be claimed, updates the countdown. A claim
 * goes from a button to the calendar's ClaimPrize, which calls back into OnClaimPrize for the
 * reward panel before UpdateUI repaints tiles and buttons from the calendar's new state. UpdateUI
 * and CheckTimeDifference share readyToClaim: the first sets it from the tiles, the second does
 * nothing while it is set. Tiles must be collected by InitializeDailyRewardsUI before UpdateUI can
 * find a claimable day.
 */
#include "dailyrewards/DailyRewardsInterface.h"

#include "game/Ports.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace tp {

void DailyRewardsInterface::show(const Ref<Object>& object, bool on) {
    // The qualifier is needed: an unqualified call would find this member again and recurse
    // without end.
    tp::show(object, on);
}

void DailyRewardsInterface::show(const Ref<Button>& button, bool on) {
    if (auto* b = button.get()) b->object().setShown(on);
}

void DailyRewardsInterface::showCanvas(bool on) {
    if (auto* c = canvas.get()) c->object().setShown(on);
}

void DailyRewardsInterface::onCreate() {
    object().setShown(true);
    // The canvas stays hidden until OnInitialize, the only place in this class that can show it
    // again.
    showCanvas(false);
    if (auto* calendar = findComponent<DailyRewards>()) dailyRewards = calendar->ref<DailyRewards>();
    else Log::warning("DailyRewardsInterface on " + object().name + ": no DailyRewards on the same object");
}

void DailyRewardsInterface::onShown() {
    auto* calendar = dailyRewards.get();
    if (!calendar) return;
    // The callbacks hold a handle instead of this, because a listener removed while the event is
    // firing is still called once and the window may be gone by then.
    auto self = ref<DailyRewardsInterface>();
    calendar->onClaimPrize.addCall(this, [self](int day) {
        if (auto* s = self.get()) s->OnClaimPrize(day);
    });
    calendar->onInitialize.addCall(this, [self](bool error, const std::string& message) {
        if (auto* s = self.get()) s->OnInitialize(error, message);
    });
}

void DailyRewardsInterface::onHidden() {
    if (auto* calendar = dailyRewards.get()) {
        calendar->onClaimPrize.RemoveListener(this);
        calendar->onInitialize.RemoveListener(this);
    }
}

void DailyRewardsInterface::onFirstFrame() {
    // Each window takes this over when it starts, so a rewarded ad that ends later pays through
    // the newest one.
    instance = ref<DailyRewardsInterface>();
    object().setShown(true);
    // Has to run before the UpdateUI below, which only looks at tiles already collected in
    // dailyRewardsUI.
    InitializeDailyRewardsUI();
    if (panelDebug) show(panelDebug, isDebug);
    show(buttonClose, false);
    wire(buttonClaim, &DailyRewardsInterface::OnClaimClick);
    wire(buttonCloseReward, &DailyRewardsInterface::OnCloseRewardClick);
    wire(buttonClose, &DailyRewardsInterface::OnCloseClick);
    wire(buttondoublereward, &DailyRewardsInterface::OnDoubleClick);
    // Shares its action with buttonClose, but UpdateUI never hides this one, so the window can
    // also be left while a claim is waiting.
    wire(buttonCloseWindow, &DailyRewardsInterface::OnCloseClick);
    wire(buttonAdvanceDay, &DailyRewardsInterface::OnAdvanceDayClick);
    wire(buttonAdvanceHour, &DailyRewardsInterface::OnAdvanceHourClick);
    wire(buttonReset, &DailyRewardsInterface::OnResetClick);
    wire(buttonReloadScene, &DailyRewardsInterface::OnReloadSceneClick);
    UpdateUI();
}

// A button not set in the scene is skipped, so a layout may omit any of them. The stored call
// checks its handle first, and a click that outlives the window does nothing.
void DailyRewardsInterface::wire(const Ref<Button>& button, void (DailyRewardsInterface::*action)()) {
    auto* b = button.get();
    if (!b) return;
    b->onClick.addCall([self = ref<DailyRewardsInterface>(), action] {
        if (auto* s = self.get()) (s->*action)();
    });
}

void DailyRewardsInterface::onFrame() {
    // Ticked before the countdown is read, so the text uses this frame's time. The calendar's
    // clock does not advance by itself.
    if (auto* calendar = dailyRewards.get()) calendar->TickTime();
    CheckTimeDifference();
}

// Gives each tile its day and reward, then keeps a handle to it. It appends without clearing the
// list, so it is meant to run once per window.
void DailyRewardsInterface::InitializeDailyRewardsUI() {
    auto* calendar = dailyRewards.get();
    if (!calendar) return;
    size_t days = calendar->rewards.size();
    if (Rewards.size() < days)
        Log::warning("DailyRewardsInterface on " + object().name + ": " + std::to_string(Rewards.size()) +
                     " tiles for " + std::to_string(days) + " days; the days without a tile are not shown");
    // Stops at the shorter of the two lists. With 7 days and 5 tiles the last pass is i = 4, which
    // is day 5.
    for (size_t i = 0; i < days && i < Rewards.size(); ++i) {
        Object* tileObject = Rewards[i].get();
        DailyRewardUI* tile = tileObject ? tileObject->findComponent<DailyRewardUI>() : nullptr;
        if (!tile) {
            Log::warning("DailyRewardsInterface on " + object().name + ": Rewards[" + std::to_string(i) +
                         "] carries no DailyRewardUI");
            // A skipped entry leaves dailyRewardsUI shorter than Rewards, so its index does not
            // give the day; UpdateUI reads tile->day instead.
            continue;
        }
        tile->day = int(i) + 1;
        tile->reward = calendar->GetReward(int(i) + 1);
        tile->Initialize();
        dailyRewardsUI.push_back(tile->ref<DailyRewardUI>());
    }
}

void DailyRewardsInterface::UpdateUI() {
    auto* calendar = dailyRewards.get();
    if (!calendar) return;
    // Must come before the two reads below, so that the tiles show the state as of now.
    calendar->CheckRewards();
    int available = calendar->availableReward;
    int last = calendar->lastReward;
    bool claimable = false;
    for (auto& handle : dailyRewardsUI) {
        DailyRewardUI* tile = handle.get();
        if (!tile) continue;
        // Tested before the claimed range, so the available day wins if both match. With available
        // 3 and last 2, days 1 and 2 are claimed, 3 is available and 4 onwards are not. With
        // available 0 no tile matches, since days start at 1.
        if (tile->day == available) {
            tile->state = DailyRewardState::UNCLAIMED_AVAILABLE;
            claimable = true;
        } else if (tile->day <= last) {
            tile->state = DailyRewardState::CLAIMED;
        } else {
            tile->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
        }
        tile->Refresh();
    }
    // Claim and close are exclusive. claimable comes from a live tile, not from availableReward
    // alone, so a day without a tile does not bring up the claim button.
    show(buttonClaim, claimable);
    show(buttonClose, !claimable);
    if (claimable) {
        if (auto* t = textTimeDue.get()) t->text = runtime().services().words().tr("You can claim your reward!");
        readyToClaim = true;
        if (auto* timeline = menuTimeline()) timeline->Stop();
    } else {
        readyToClaim = false;
        playMenuTimeline(false);
    }
}

// Called every frame, and directly once the calendar has read its state.
void DailyRewardsInterface::CheckTimeDifference() {
    if (readyToClaim) return;
    auto* calendar = dailyRewards.get();
    if (!calendar) return;
    // The text drops whole days: 1 day and 2 hours left is shown as 02:00:00.
    TimeSpan left = calendar->GetTimeDifference();
    if (left > TimeSpan()) {
        if (auto* t = textTimeDue.get())
            t->text = runtime().services().words().trf("Come back in {time} for your next reward",
                                            {{"time", DailyRewards::GetFormattedTime(left)}});
    } else {
        // The next day came while the window is open.
        readyToClaim = true;
        // Sets readyToClaim again from the tiles. If no day turns out to be claimable it goes back
        // to false and the next frame checks once more.
        UpdateUI();
    }
}

// On an error the canvas keeps its hidden state from onCreate. Otherwise UpdateUI goes first,
// because it refreshes the availableReward that decides whether the window opens; keepOpen opens
// it even with nothing to claim.
void DailyRewardsInterface::OnInitialize(bool error, const std::string&) {
    if (error) return;
    UpdateUI();
    if (auto* calendar = dailyRewards.get()) showCanvas(calendar->keepOpen || calendar->availableReward > 0);
    CheckTimeDifference();
}

// Runs inside the calendar's ClaimPrize, so before the claiming method goes on to its own
// UpdateUI.
void DailyRewardsInterface::OnClaimPrize(int) {
    show(panelReward, true);
    startSequence(closerewardpanel());
}

// Closes the panel and the whole window together after 1.2 seconds. The menu timeline needs no
// restart here, since the UpdateUI after the claim starts it when nothing is left to claim.
Routine DailyRewardsInterface::closerewardpanel() {
    co_await WaitScaled{kRewardPanelSeconds};
    show(panelReward, false);
    showCanvas(false);
}

void DailyRewardsInterface::doubledClaim() {
    auto* calendar = dailyRewards.get();
    if (!calendar) return;
    // Must be set before ClaimPrize and cleared after it, because listeners run within that call;
    // otherwise the doubling would be missed or would leak into the next plain claim.
    isdouble = true;
    calendar->ClaimPrize();  // the claim listeners pay inside this call
    isdouble = false;
    readyToClaim = false;
    UpdateUI();
}

void DailyRewardsInterface::DailyDoubleReward() {
    doubledClaim();
    show(buttondoublereward, false);
}

// Unlike DailyDoubleReward, this closes the window at once and leaves the double button as it is.
void DailyRewardsInterface::DoubleReward() {
    doubledClaim();
    showCanvas(false);
}

void DailyRewardsInterface::OnClaimClick() {
    auto* calendar = dailyRewards.get();
    if (!calendar) return;
    calendar->ClaimPrize();
    readyToClaim = false;
    // The day has now been paid once, so the offer to double it goes away. Nothing in this class
    // shows the button again.
    show(buttondoublereward, false);
    UpdateUI();
}

// The reward comes back a moment later as DailyDoubleReward, on the window
// that is registered then.
void DailyRewardsInterface::OnDoubleClick() {
    trailpark::ads().showRewarded(kDoubleRewardTag, [] {
        if (auto* window = instance.get()) window->DailyDoubleReward();
    }, 0.2f);
}

void DailyRewardsInterface::OnCloseRewardClick() {
    showCanvas(false);
    show(panelReward, false);
    playMenuTimeline(true);
}

void DailyRewardsInterface::OnCloseClick() {
    showCanvas(false);
    playMenuTimeline(true);
}

void DailyRewardsInterface::OnAdvanceDayClick() {
    // The shift adds up over clicks: three clicks move the calendar three days ahead. UpdateUI
    // then checks the rewards against the shifted time.
    if (auto* calendar = dailyRewards.get()) calendar->debugTime += TimeSpan::fromDays(1);
    UpdateUI();
}

void DailyRewardsInterface::OnAdvanceHourClick() {
    if (auto* calendar = dailyRewards.get()) calendar->debugTime += TimeSpan::fromHours(1);
    UpdateUI();
}

void DailyRewardsInterface::OnResetClick() {
    if (auto* calendar = dailyRewards.get()) {
        calendar->Reset();
        calendar->debugTime = TimeSpan();
        calendar->lastRewardTime = DateTime::minValue();
    }
    // Lets the next onFrame evaluate the countdown again, which calls UpdateUI when no time is
    // left.
    readyToClaim = false;
}

void DailyRewardsInterface::OnReloadSceneClick() { runtime().world().loadScene(runtime().world().activeScene().name); }

CutscenePlayer* DailyRewardsInterface::menuTimeline() { return findMenuTimeline ? findMenuTimeline(runtime()) : nullptr; }

void DailyRewardsInterface::playMenuTimeline(bool fast) {
    CutscenePlayer* timeline = menuTimeline();
    if (!timeline) return;
    // Already running: keep its place rather than start it over.
    if (!timeline->playing) timeline->Play();
    // Applied to a running timeline too. A call with fast false leaves the speed alone, so 1.8
    // stays until something else changes it.
    if (fast) timeline->speed = kMenuTimelineSpeed;
}

void DailyRewardsInterface::describe(TypeBuilder<DailyRewardsInterface>& t) {
    using I = DailyRewardsInterface;
    // Lookups by text, such as RegistryLink's, depend on these strings, so a renamed one fails at
    // run time and not when compiling.
    t.field("canvas", &I::canvas)
        .field("Rewards", &I::Rewards)
        .field("rewardimage", &I::rewardimage)
        .field("isDebug", &I::isDebug)
        .field("panelDebug", &I::panelDebug)
        .field("buttonAdvanceDay", &I::buttonAdvanceDay)
        .field("buttonAdvanceHour", &I::buttonAdvanceHour)
        .field("buttonReset", &I::buttonReset)
        .field("buttonReloadScene", &I::buttonReloadScene)
        .field("panelReward", &I::panelReward)
        .field("textReward", &I::textReward)
        .field("buttonCloseReward", &I::buttonCloseReward)
        .field("imageReward", &I::imageReward)
        .field("buttonClaim", &I::buttonClaim)
        .field("buttonClose", &I::buttonClose)
        .field("buttondoublereward", &I::buttondoublereward)
        .field("buttonCloseWindow", &I::buttonCloseWindow)
        .field("textTimeDue", &I::textTimeDue)
        .field("dailyRewardsGroup", &I::dailyRewardsGroup)
        .field("scrollRect", &I::scrollRect)
        .state("readyToClaim", &I::readyToClaim)
        .state("dailyRewardsUI", &I::dailyRewardsUI)
        .state("dailyRewards", &I::dailyRewards)
        .state("dailyRewardsui", &I::dailyRewardsui)
        .state("isdouble", &I::isdouble)
        .staticState("instance", &I::instance)
        .method("UpdateUI", &I::UpdateUI)
        .method("OnInitialize", &I::OnInitialize)
        .method("CheckTimeDifference", &I::CheckTimeDifference)
        .method("InitializeDailyRewardsUI", &I::InitializeDailyRewardsUI)
        .method("OnClaimPrize", &I::OnClaimPrize)
        .method("DailyDoubleReward", &I::DailyDoubleReward)
        .method("DoubleReward", &I::DoubleReward)
        .method("closerewardpanel", &I::closerewardpanel)
        .method("OnClaimClick", &I::OnClaimClick)
        .method("OnDoubleClick", &I::OnDoubleClick)
        .method("OnCloseRewardClick", &I::OnCloseRewardClick)
        .method("OnCloseClick", &I::OnCloseClick)
        .method("OnAdvanceDayClick", &I::OnAdvanceDayClick)
        .method("OnAdvanceHourClick", &I::OnAdvanceHourClick)
        .method("OnResetClick", &I::OnResetClick)
        .method("OnReloadSceneClick", &I::OnReloadSceneClick);
}

}  // namespace tp
