#pragma once
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <imgui.h>

#include "input/UiLayout.h"
#include "sdk/ads/AdsSdk.h"

namespace tp {
class Settings;
}

namespace tp::client {

class UiRenderer;

// Shows the simulated ads SDK's ads: a full-screen card for the full-screen
// formats (the format's name, a countdown, a close button) and the banner
// views at their anchors. Reads AdsSdk::current() each frame; with no SDK it
// draws nothing and takes no input.
class AdPresenter {
public:
    static constexpr float kScreenHeightDp = 540.0f;

    // Banner sizes are in density-independent pixels, which scale with the
    // screen height. The window stands for a large phone or small tablet, 540
    // dp tall in landscape: at a phone's 360 dp a medium rectangle would hide
    // half of a 16:9 window and the buttons of every screen it is shown on.
    static ScreenRect bannerRect(const ads::AdsSdk::BannerPresentation& b, int screenWidth, int screenHeight);
    static ScreenRect closeButtonRect(int screenWidth, int screenHeight);

    // `settings` names the test units, which the card marks as test ads.
    void draw(ImDrawList& list, const UiRenderer& ui, int screenWidth, int screenHeight,
              const Settings* settings = nullptr) const;
    // True when the point belongs to an ad (so nothing under it gets it).
    bool pointerDown(glm::vec2 p, int screenWidth, int screenHeight);
    bool pointerUp(glm::vec2 p, int screenWidth, int screenHeight);
    bool fullScreenShowing() const;

private:
    bool pressingClose_ = false;
    bool pressingCard_ = false;
};

}  // namespace tp::client
