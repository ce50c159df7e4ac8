/*
 * Fills one calendar tile and paints it for its state. The window sets day and reward and calls
 * Initialize once, then sets state and calls Refresh at every update. The double-reward button is
 * not the tile's own: all tiles switch the same one through DailyRewardsInterface::instance, so
 * the tile refreshed last decides whether it shows.
 */
#include "dailyrewards/DailyRewardUI.h"

#include "dailyrewards/DailyRewardsInterface.h"
#include "platform/Animator.h"
#include "platform/Button.h"

namespace tp {

namespace {

void showDoubleButton(bool on) {
    if (auto* window = DailyRewardsInterface::instance.get())
        if (auto* b = window->buttondoublereward.get()) b->object().setShown(on);
}

}  // namespace

// Has to run before Refresh first tints the picture, or the claim tint would be kept as its own
// colour. The flag is set even without a picture, and colorUnclaimed then stays white.
void DailyRewardUI::captureColour() {
    if (colourCaptured_) return;
    colourCaptured_ = true;
    if (auto* img = imageReward.get()) colorUnclaimed = img->color;
}

void DailyRewardUI::Initialize() {
    captureColour();
    if (auto* t = textDay.get()) t->text = "Day " + std::to_string(day);
    if (auto* t = textReward.get()) {
        // An amount below 1 is not printed: the unit stands alone, whatever showRewardName says.
        if (reward.reward >= 1)
            t->text = showRewardName ? std::to_string(reward.reward) + " " + reward.unit : std::to_string(reward.reward);
        else
            t->text = reward.unit;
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
            // With day 3 claimable, tiles 1 and 2 hide the button as CLAIMED and tile 3, refreshed
            // after them, shows it again.
            showDoubleButton(true);
            if (img) img->color = colorClaim;
            if (animator) animator->setEnabled(true);
            if (claimed) claimed->setShown(false);
            break;
        // Leaves the animator and the shared button as they are; later days are refreshed after
        // the claimable one and would otherwise hide its button.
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
