/*
 * Shows one day of the reward calendar: Initialize writes the day, the amount and the picture, and
 * Refresh paints the current state. Day and reward must be set before the first, and state before
 * the second. Both save the picture's own colour before anything else, so that Refresh can put it
 * back after the claim tint.
 */
#include "dailyrewards/DailyRewardUI.h"

#include "dailyrewards/DailyRewardsInterface.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Services.h"

namespace tp {

namespace {

// The button belongs to the window and is shared by the tiles, so the last tile to refresh as
// available or claimed decides whether it shows. Without a window nothing happens.
void showDoubleButton(bool on) {
    if (auto* window = DailyRewardsInterface::instance.get())
        if (auto* b = window->buttondoublereward.get()) b->object().setShown(on);
}

}  // namespace

void DailyRewardUI::captureColour() {
    if (colourCaptured_) return;
    // Only the first call captures. A later one could find the claim tint on the picture and keep
    // that as its own colour.
    colourCaptured_ = true;
    if (auto* img = imageReward.get()) colorUnclaimed = img->color;
}

void DailyRewardUI::Initialize() {
    captureColour();
    const tp::Words& words = runtime().services().words();
    if (auto* t = textDay.get()) t->text = words.trf("Day {day}", {{"day", words.number(day)}});
    if (auto* t = textReward.get()) {
        std::string amount = words.number(reward.reward);
        // An amount of 50 reads as the number with its unit when showRewardName is set, and as
        // "50" alone otherwise. An amount below 1 shows just the unit's name.
        if (reward.reward >= 1)
            t->text = showRewardName ? words.trf("{amount} {unit}", {{"amount", amount}, {"unit", words.tr(reward.unit)}}) : amount;
        else
            t->text = words.tr(reward.unit);
    }
    if (auto* img = imageReward.get()) img->sprite = reward.sprite;
}

void DailyRewardUI::Refresh() {
    captureColour();
    Image* img = imageReward.get();
    Animator* animator = findComponent<Animator>();
    Object* claimed = claimedImage.get();
    switch (state) {
        case DailyRewardState::UNCLAIMED_AVAILABLE:
            showDoubleButton(true);
            if (img) img->color = colorClaim;
            if (animator) animator->setEnabled(true);
            if (claimed) claimed->setShown(false);
            break;
        case DailyRewardState::UNCLAIMED_UNAVAILABLE:
            // A day that stops being claimable loses the claim tint.
            if (img) img->color = colorUnclaimed;
            if (claimed) claimed->setShown(false);
            break;
        case DailyRewardState::CLAIMED:
            if (img) img->color = colorUnclaimed;
            if (claimed) claimed->setShown(true);
            if (animator) animator->setEnabled(false);
            showDoubleButton(false);
            break;
    }
}

void DailyRewardUI::describe(TypeBuilder<DailyRewardUI>& t) {
    t.field("showRewardName", &DailyRewardUI::showRewardName)
        .field("textDay", &DailyRewardUI::textDay)
        .field("textReward", &DailyRewardUI::textReward)
        .field("imageRewardBackground", &DailyRewardUI::imageRewardBackground)
        .field("imageReward", &DailyRewardUI::imageReward)
        .field("colorClaim", &DailyRewardUI::colorClaim)
        .field("claimedImage", &DailyRewardUI::claimedImage)
        .state("colorUnclaimed", &DailyRewardUI::colorUnclaimed)
        .state("day", &DailyRewardUI::day)
        .state("reward", &DailyRewardUI::reward)
        .state("state", &DailyRewardUI::state)
        .method("Initialize", &DailyRewardUI::Initialize)
        .method("Refresh", &DailyRewardUI::Refresh);
}

}  // namespace tp
