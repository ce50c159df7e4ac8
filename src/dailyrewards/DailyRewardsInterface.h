#pragma once
#include <functional>
#include <string>
#include <vector>

#include "dailyrewards/DailyRewardUI.h"
#include "dailyrewards/DailyRewards.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/CutscenePlayer.h"
#include "platform/Object.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace tp {

// The calendar window: day tiles, claim and double buttons, the status and
// countdown line, and the debug panel. It shows the calendar on its own
// object and asks it for claims; the main menu's claim handler pays.
class DailyRewardsInterface : public Component {
public:
    static constexpr const char* kDoubleRewardTag = "DailyDouble";
    static constexpr float kMenuTimelineSpeed = 1.8f;
    static constexpr float kRewardPanelSeconds = 1.2f;
    // The main menu's timeline, which the window stops and speeds up; the
    // main menu is built on top of this folder and puts its finder here when
    // its types are registered. Null, or no menu shown: the step is skipped.
    static inline std::function<CutscenePlayer*(Runtime&)> findMenuTimeline;

    Ref<Canvas> canvas;
    std::vector<Ref<Object>> Rewards;  // tile i carries the DailyRewardUI of day i + 1
    std::vector<Ref<Image>> rewardimage;   // for the main menu's claim handler
    bool isDebug = false;
    Ref<Object> panelDebug;
    Ref<Button> buttonAdvanceDay;
    Ref<Button> buttonAdvanceHour;
    Ref<Button> buttonReset;
    Ref<Button> buttonReloadScene;
    Ref<Object> panelReward;
    Ref<Text> textReward;
    Ref<Button> buttonCloseReward;
    Ref<Image> imageReward;
    Ref<Button> buttonClaim;
    Ref<Button> buttonClose;
    Ref<Button> buttondoublereward;
    Ref<Button> buttonCloseWindow;
    Ref<Text> textTimeDue;
    Ref<Object> dailyRewardsGroup;  // not read
    Ref<Object> scrollRect;         // not read

    bool readyToClaim = false;  // while set the countdown is not evaluated
    std::vector<Ref<DailyRewardUI>> dailyRewardsUI;
    Ref<DailyRewards> dailyRewards;
    Ref<DailyRewardUI> dailyRewardsui;  // not read
    // Set for the length of a doubled claim: the main menu's claim handler
    // reads it while it pays, and it is cleared once the claim has been paid.
    bool isdouble = false;

    static inline Ref<DailyRewardsInterface> instance;

    void onCreate() override;
    void onShown() override;
    void onHidden() override;
    void onFirstFrame() override;
    void onFrame() override;

    void UpdateUI();
    void CheckTimeDifference();
    void InitializeDailyRewardsUI();
    void OnClaimPrize(int day);
    void OnInitialize(bool error, const std::string& errorMessage);
    void DailyDoubleReward();
    void DoubleReward();
    Routine closerewardpanel();

    // Button actions.
    void OnClaimClick();
    void OnDoubleClick();
    void OnCloseRewardClick();
    void OnCloseClick();
    void OnAdvanceDayClick();
    void OnAdvanceHourClick();
    void OnResetClick();
    void OnReloadSceneClick();

    static void describe(TypeBuilder<DailyRewardsInterface>& t);

private:
    void wire(const Ref<Button>& button, void (DailyRewardsInterface::*action)());
    void doubledClaim();
    void showCanvas(bool on);
    static void show(const Ref<Object>& object, bool on);
    static void show(const Ref<Button>& button, bool on);
    // The main menu's background animation, when a main menu is shown.
    CutscenePlayer* menuTimeline();
    void playMenuTimeline(bool fast);
};

}  // namespace tp
