#pragma once
#include "platform/Words.h"
#include <string>
#include <vector>

#include <imgui.h>

#include "input/UiLayout.h"
#include "platform/ImmediateGui.h"

namespace tp {
class Widget;
}

namespace tp::client {

class UiFonts;
class UiSolidFill;

// Draws a laid-out UI with ImGui draw lists in the game's look: big rounded
// buttons with a darker lip, panels with a soft shadow, bold outlined text.
class UiRenderer {
public:
    struct PointerLook {
        const Widget* pressed = nullptr;  // held down under the pointer
        const Widget* hovered = nullptr;
        std::string pressedOverlay;       // label of a held overlay button
        const Widget* focused = nullptr;  // the keyboard and pad focus, when shown
        // What the vehicle in play is asked now: the on-screen wheel turns
        // and the pedals go down with it, whatever drives them.
        float steer = 0, throttle = 0, brake = 0;
    };

    explicit UiRenderer(const UiFonts& fonts) : fonts_(fonts) {}
    // Plain fills through `solid` from now on (null: all through ImGui's program).
    void useSolidFills(UiSolidFill* solid) { solid_ = solid; }
    // The language of the texts the renderer adds itself (the ad badge).
    void useWords(const Words* words) { words_ = words; }

    void drawCanvases(ImDrawList& list, const UiLayout& layout, const PointerLook& look) const;
    // The immediate-mode overlay, rects in screen pixels from the top-left.
    void drawOverlay(ImDrawList& list, const std::vector<ImmediateGui::Item>& items, const PointerLook& look,
                     float uiScale) const;

    // Text in a rect, wrapped at its width, aligned as the Text's alignment
    // names ("center", "left", "right", optionally "upper"/"lower").
    void drawText(ImDrawList& list, const std::string& text, const ScreenRect& rect, float pixelSize, ImU32 color,
                  const std::string& alignment, bool outline) const;
    void drawButton(ImDrawList& list, const ScreenRect& rect, ImVec4 color, bool interactable, bool pressed,
                    bool hovered, float scale) const;

private:
    const Words* words_ = nullptr;
    void drawImage(ImDrawList& list, const UiLayout::Node& n, const PointerLook& look) const;
    static void drawFocus(ImDrawList& list, const ScreenRect& rect, float scale);
    static bool pedalDown(const Widget& button, const PointerLook& look);
    void drawSlider(ImDrawList& list, const UiLayout::Node& n, bool pressed) const;

    void solidBegin(ImDrawList& list) const;
    void solidEnd(ImDrawList& list) const;

    const UiFonts& fonts_;
    UiSolidFill* solid_ = nullptr;
};

}  // namespace tp::client
