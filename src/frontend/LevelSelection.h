#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The level grid between the main menu and the garage. Grid position p shows
// the level at build index p + 4; positions 0 up to "Unlock_Level" are open,
// and a locked one can be opened for one play by a rewarded ad.
//
// The grid is expected to hold sixteen positions in each of levels, locks,
// selectors and completed; a shorter list is never indexed past its end, so
// the positions it lacks are simply not shown.
class LevelSelection : public tp::Component {
public:
    static constexpr int kLastGridPosition = 15;

    std::vector<tp::Ref<tp::Object>> levels;  // each carries a Button
    std::vector<tp::Ref<tp::Object>> locks;
    std::vector<tp::Ref<tp::Object>> selectors;
    std::vector<tp::Ref<tp::Object>> completed;
    std::vector<tp::Ref<tp::Object>> levelAdBttons;  // not read
    tp::Ref<tp::Object> modePanel;
    tp::Ref<tp::Object> levelPanel;
    tp::Ref<tp::Text> coinTxt;
    tp::Ref<tp::Text> modecoinTxt;
    tp::Ref<tp::Object> loading;
    tp::Ref<tp::Slider> loadingSlider;  // not read
    float loadingTime = 0;
    int levelindex = 0;  // run time: grid position of the last ad unlock asked for
    static tp::Ref<LevelSelection> instance;
    int templevel = 0;  // run time: build index opened by the last granted ad unlock

    // An open level's button; index is its build index.
    void PlayLevel(int index);
    // Asks for a rewarded ad that opens grid position index for one play.
    void UnclockByAd(int index);
    // The "levelreward" payout.
    void LevelUnlockAd();
    void SelectMode();
    void Back();
    void AdLink();
    void ButtonClickSFX();
    void LoadScene(std::string str);
    // An empty name stands for none: the overlay with an interstitial, then
    // hidden again after loadingTime real seconds.
    tp::Routine Loading(std::string str);

    void onFirstFrame() override;

    static void describe(tp::TypeBuilder<LevelSelection>& t);

private:
    static tp::Object* at(const std::vector<tp::Ref<tp::Object>>& list, int i);
    void setOpen(int position, bool open);
    int unlockLevel();
};

}  // namespace trailpark
