/*
 * Checks which result sounds two components play when their panel is shown. Each case sets the
 * victory and defeat flags on a hidden panel, shows it and compares the one-shot effects played,
 * in order. With both flags set, VictoryDefeatSound plays just the victory sound, while
 * FB_onEnable plays both.
 */
#include "EffectsFixture.h"
#include "effects/FB_onEnable.h"
#include "effects/VictoryDefeatSound.h"
#include "platform/World.h"

namespace {

struct SoundCase {
    const char* component;
    bool victory, defeat, audioManager;
    std::vector<std::string> played;
};

// GoogleTest finds this by its name and signature and uses it to print a case readably when a test
// fails.
void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.component << (c.victory ? " victory" : "") << (c.defeat ? " defeat" : "")
        << (c.audioManager ? "" : " without audio manager");
}

class ResultSoundTest : public EffectsTest, public ::testing::WithParamInterface<SoundCase> {
protected:
    template <class T>
    void showPanel(const SoundCase& c) {
        // The panel is hidden while the component is attached and its flags are set, so showing it
        // is what triggers the sound.
        auto& panel = hidden("Panel");
        auto& sound = panel.attach<T>();
        sound.victory = c.victory;
        sound.defeat = c.defeat;
        panel.setShown(true);
    }
};

TEST_P(ResultSoundTest, PlaysWhenThePanelIsShown) {
    const auto& c = GetParam();
    // Left out in some cases to check that a panel without an audio manager stays silent and
    // doesn't fail.
    if (c.audioManager) addAudioManager();
    if (std::string(c.component) == "VictoryDefeatSound") showPanel<trailpark::VictoryDefeatSound>(c);
    else showPanel<trailpark::FB_onEnable>(c);
    EXPECT_EQ(effectsPlayed(), c.played);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultSoundTest,
    ::testing::Values(SoundCase{"VictoryDefeatSound", true, false, true, {"Victory"}},
                      SoundCase{"VictoryDefeatSound", false, true, true, {"Defeat"}},
                      SoundCase{"VictoryDefeatSound", true, true, true, {"Victory"}},
                      SoundCase{"VictoryDefeatSound", false, false, true, {}},
                      SoundCase{"VictoryDefeatSound", true, true, false, {}},
                      SoundCase{"FB_onEnable", true, true, true, {"Victory", "Defeat"}},
                      SoundCase{"FB_onEnable", false, true, true, {"Defeat"}},
                      SoundCase{"FB_onEnable", true, true, false, {}}));

TEST_F(EffectsTest, AResultSoundPlaysAgainEachTimeItsPanelIsShown) {
    addAudioManager();
    auto& panel = rt->world().createObject("Victory");
    panel.attach<trailpark::VictoryDefeatSound>().victory = true;  // added to a shown panel: no sound yet
    panel.setShown(false);
    panel.setShown(true);
    panel.setShown(false);
    panel.setShown(true);
    // Two showings give two sounds; attaching to the visible panel added none.
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"Victory", "Victory"}));
}

}  // namespace
