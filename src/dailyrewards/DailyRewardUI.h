#pragma once
#include "dailyrewards/DailyRewardState.h"
#include "dailyrewards/Reward.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace tp {

// One day tile of the calendar window. The window fills it (day, reward)
// and sets its state; the tile only shows them.
class DailyRewardUI : public Component {
public:
    bool showRewardName = false;
    Ref<Text> textDay;
    Ref<Text> textReward;
    Ref<Image> imageRewardBackground;  // not read
    Ref<Image> imageReward;
    Color colorClaim{1, 0.92156863f, 0.015686275f, 1};
    Ref<Object> claimedImage;

    Color colorUnclaimed{1, 1, 1, 1};  // the picture's own colour
    int day = 0;                        // 1-based
    Reward reward;
    DailyRewardState state = DailyRewardState::UNCLAIMED_UNAVAILABLE;

    void onCreate() override { captureColour(); }

    void Initialize();
    void Refresh();

    static void describe(TypeBuilder<DailyRewardUI>& t);

private:
    // The window may fill a tile before the tile was ever shown (and so
    // created), so the picture's own colour is taken at whichever comes first.
    void captureColour();
    bool colourCaptured_ = false;
};

}  // namespace tp
