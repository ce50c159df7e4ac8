#pragma once
#include <string>

#include "dailyrewards/DailyRewardsInterface.h"
#include "platform/Component.h"
#include "platform/CutscenePlayer.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/PreferencesBatch.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The main menu: coins, play, settings (volumes, steering wheel or arrows),
// the outside links, quitting, free coins for an ad, and the payout of the
// daily reward calendar's claims. It also sets the graphics quality by the
// device's memory when it is created.
class MainMenuManager : public tp::Component {
public:
    static constexpr int kRichMemoryMB = 6000;

    tp::Ref<tp::Object> Env;
    tp::Ref<tp::Object> DailyReward;
    tp::Ref<tp::Object> MemoryProps;
    // Left empty in the scene: taken from the settings' links at creation.
    std::string rateUslink;
    std::string privacylink;
    std::string moregameslink;
    std::string sceneToLoad;
    tp::Ref<tp::Text> coinTxt;
    tp::Ref<tp::Object> loading;
    tp::Ref<tp::Object> settingPanel;
    float loadingtime = 0;
    tp::Ref<tp::Slider> loadingSlider;  // not read
    tp::Ref<tp::Slider> musicSlider;
    tp::Ref<tp::Slider> soundSlider;
    tp::Ref<tp::Image> steering;
    tp::Ref<tp::Image> arrow;
    static constexpr tp::Color color{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    tp::Ref<tp::CutscenePlayer> maintimeline;  // played by the daily reward window
    tp::Ref<tp::DailyRewardsInterface> dailyrewadssui;
    static tp::Ref<MainMenuManager> Instance;

    void Play();
    void LoadScene();
    void OpenSetting();
    void SettingBack();
    void MusicVolume();
    void SoundVolume();
    // true: the on-screen steering wheel; false: the arrows.
    void ControlCheck(bool status);
    void RateUs();
    void Privacypolicy();
    void MoreGames();
    void Exit();
    void FreeCoin();
    // The "freecoin" payout.
    void GetFreeCoin();
    // The calendar's claim event; day 1 to 7, anything else pays nothing.
    void OnClaimPrizeDailyRewards(int day);
    void ButtonClickSFX();
    tp::Routine Checkmemory();
    tp::Routine Loading();

    void onCreate() override;
    void onFirstFrame() override;
    void onHidden() override;

    static void describe(tp::TypeBuilder<MainMenuManager>& t);

private:
    void showCoins(int coins);
    void openLink(const std::string& link);
    void unlockVehicle(tp::PreferencesBatch& batch, int index);
};

}  // namespace trailpark
