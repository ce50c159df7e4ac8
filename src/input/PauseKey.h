#pragma once

namespace tp {
class Runtime;
class Button;
}  // namespace tp

namespace tp::app {

// Esc (and a phone's back key) presses the pause button when one is shown:
// a shown, interactable button wired to a method named "Pause", or else one
// named or labelled "pause".
class PauseKey {
public:
    static Button* findPauseButton(Runtime& runtime);
    // True when a pause button was found and pressed.
    static bool press(Runtime& runtime);
};

}  // namespace tp::app

namespace tp::client {
using app::PauseKey;
}  // namespace tp::client
