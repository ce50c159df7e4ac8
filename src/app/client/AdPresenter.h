#pragma once
#include "platform/Words.h"
#include <optional>
#include <string>
#include <vector>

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
    // A banner view at its own anchor and full size (AdPlacement says where it
    // goes among the screen's controls).
    static ScreenRect bannerRect(const ads::AdsSdk::BannerPresentation& b, int screenWidth, int screenHeight);
    static ScreenRect closeButtonRect(int screenWidth, int screenHeight);

    // `settings` names the test units, which the card marks as test ads;
    // `spots` are the banner views as the layout placed them (null: each at
    // its anchor).
    void draw(ImDrawList& list, const UiRenderer& ui, int screenWidth, int screenHeight,
              const Settings* settings = nullptr, const std::vector<UiLayout::AdSpot>* spots = nullptr,
              const Words* words = nullptr) const;
    // True when the point belongs to an ad (so nothing under it gets it).
    bool pointerDown(glm::vec2 p, int screenWidth, int screenHeight,
                     const std::vector<UiLayout::AdSpot>* spots = nullptr);
    bool pointerUp(glm::vec2 p, int screenWidth, int screenHeight, const std::vector<UiLayout::AdSpot>* spots = nullptr);
    bool fullScreenShowing() const;

private:
    static std::vector<UiLayout::AdSpot> shown(const std::vector<UiLayout::AdSpot>* spots, int w, int h);

    bool pressingClose_ = false;
    bool pressingCard_ = false;
};

}  // namespace tp::client
