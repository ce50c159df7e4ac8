#pragma once
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The settings beside the main menu's own: ghosts on or off, the graphics
// quality, the frame counter, the language, the text size and the controls panel. Shown while the main
// menu's settings panel is; every choice is saved at once.
class ExtrasSettings : public tp::Component {
public:
    tp::Ref<tp::Object> column;  // the buttons, shown with the settings panel
    tp::Ref<tp::Button> ghostsButton, graphicsButton, counterButton;
    tp::Ref<tp::Button> languageButton, textSizeButton;
    tp::Ref<tp::Button> focusPauseButton;
    tp::Ref<tp::Object> controlsPanel;
    tp::Ref<tp::Object> resetPanel;
    tp::Ref<tp::Object> creditsPanel;  // the libraries and fonts with their licences  // "Reset all progress?" with No and Yes

    void onFirstFrame() override;
    void onLateFrame() override;

    void ToggleGhosts();
    void NextGraphics();
    void NextFrameCounter();
    // The next language with a catalogue; the screen changes at once.
    void NextLanguage();
    // 100%, 125%, 150%, then 100% again.
    void NextTextSize();
    void OpenControls();
    void CloseControls();
    // Whether the window losing the focus pauses play.
    void ToggleFocusPause();
    void OpenCredits();
    void CloseCredits();
    void OpenReset();
    void CancelReset();
    // A fresh game: every progress key and setting goes, with the ghosts; the
    // answer to the consent panel and the install's analytics identity stay.
    void ConfirmReset();

    static void describe(tp::TypeBuilder<ExtrasSettings>& t);

private:
    void refresh();
};

}  // namespace trailpark
