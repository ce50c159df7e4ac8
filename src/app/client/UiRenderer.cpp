/*
 * Turns a laid-out UI into ImGui draw commands, in two passes: one over the canvas nodes, one over
 * the immediate-mode items. Nodes are drawn in the layout's order, so a later one covers an
 * earlier one, and the part kind decides both the cast and the drawing routine. What looks held or
 * focused comes in through PointerLook, and the driving controls also follow the vehicle's inputs
 * in it. Text goes through drawText, which wraps and aligns it, while layered fills are bracketed
 * by solidBegin and solidEnd. The drawing methods are const and keep nothing from one call to the
 * next.
 */
#include "app/client/UiRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/client/SpriteIcons.h"
#include "platform/TextCase.h"
#include "app/client/UiFonts.h"
#include "app/client/UiInput.h"
#include "app/client/UiSolidFill.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Slider.h"
#include "platform/Text.h"

namespace tp::client {

namespace {
ImVec4 vec(const Color& c) { return ImVec4(c.r, c.g, c.b, c.a); }
// Brightening can push a channel past 1 (1.0 * 1.08 = 1.08), so each one is brought back into 0 to
// 1 before it is packed into a byte.
ImU32 u32(ImVec4 c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.x, 0.f, 1.f), std::clamp(c.y, 0.f, 1.f), std::clamp(c.z, 0.f, 1.f), std::clamp(c.w, 0.f, 1.f))); }
ImVec4 scaled(ImVec4 c, float k) { return ImVec4(c.x * k, c.y * k, c.z * k, c.w); }
ImVec4 withAlpha(ImVec4 c, float a) { return ImVec4(c.x, c.y, c.z, a); }
ImVec2 iv(glm::vec2 v) { return ImVec2(v.x, v.y); }

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Steps over one UTF-8 character.
const char* nextChar(const char* s, const char* end) {
    // The first byte is stepped over without a check, so the caller advances even when s is
    // already at end. Bytes of the form 10xxxxxx continue a character: 0xC3 0xA9 is passed as one
    // step of two bytes.
    ++s;
    while (s < end && (static_cast<unsigned char>(*s) & 0xC0) == 0x80) ++s;
    return s;
}
}  // namespace

// Works in two steps: cut the text into lines, then place them, because the vertical start depends
// on how many lines there are. Lines are pointer pairs into `text`, so nothing is copied.
// Alignment is matched by lowercase substrings, so "upperleft" sets both axes, and an axis that is
// not named stays centred.
void UiRenderer::drawText(ImDrawList& list, const std::string& text, const ScreenRect& rect, float px, ImU32 color,
                          const std::string& alignment, bool outline) const {
    if (text.empty() || px < 1) return;
    ImFont* font = fonts_.pick(px);
    float scale = px / font->FontSize;
    float wrap = std::max(1.0f, rect.size().x);
    std::vector<std::pair<const char*, const char*>> lines;
    const char* s = text.c_str();
    const char* end = s + text.size();
    while (s < end) {
        const char* nl = std::find(s, end, '\n');
        const char* e = font->CalcWordWrapPositionA(scale, s, nl, wrap);
        // No progress means either a blank line or a rect narrower than one character. Taking one
        // character anyway keeps the loop from hanging. For "a\n\nb" the second newline becomes a
        // line of its own, which gives three lines.
        if (e <= s) e = nextChar(s, nl);
        const char* trimmed = e;
        while (trimmed > s && trimmed[-1] == ' ') --trimmed;
        lines.push_back({s, trimmed});
        // Spaces at a wrap point are dropped so the next line starts flush, and then a single
        // newline is consumed. Spaces that follow a newline are kept as indentation.
        s = e;
        while (s < nl && *s == ' ') ++s;
        if (s == nl && nl < end) ++s;
    }
    float lineHeight = px * 1.12f;
    float total = lineHeight * float(lines.size());
    // Text taller than its rect spills evenly above and below: three lines at 20 px take 67.2 px,
    // so in a 40 px rect they start 13.6 px above its top.
    float y = rect.min.y + (rect.size().y - total) * 0.5f;
    if (has(alignment, "upper") || has(alignment, "top")) y = rect.min.y;
    if (has(alignment, "lower") || has(alignment, "bottom")) y = rect.max.y - total;
    float alpha = float((color >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
    // The shadow fades with the text: at a text alpha of 128 it gets 55 instead of 110.
    ImU32 shadow = IM_COL32(0, 0, 0, int(110 * alpha));
    float o = std::max(1.0f, px * 0.06f);
    for (auto [b, e] : lines) {
        // The lines are already wrapped, so the width is measured without a limit, once per line,
        // to centre or right-align each by itself.
        float w = font->CalcTextSizeA(px, FLT_MAX, 0, b, e).x;
        float x = rect.min.x + (rect.size().x - w) * 0.5f;
        if (has(alignment, "left")) x = rect.min.x;
        if (has(alignment, "right")) x = rect.max.x - w;
        if (outline) list.AddText(font, px, ImVec2(x + o * 0.4f, y + o), shadow, b, e);
        list.AddText(font, px, ImVec2(x, y), color, b, e);
        y += lineHeight;
    }
}

void UiRenderer::drawButton(ImDrawList& list, const ScreenRect& r, ImVec4 c, bool interactable, bool pressed,
                            bool hovered, float) const {
    glm::vec2 size = r.size();
    if (size.x < 1 || size.y < 1) return;
    // Disabled wins over pressed and hovered. The colour is averaged to a grey pulled towards the
    // middle: (1, 0.5, 0) averages 0.5 and becomes (0.55, 0.55, 0.57), with 70% of its alpha.
    if (!interactable) {
        float grey = (c.x + c.y + c.z) / 3.0f;
        c = ImVec4(grey * 0.7f + 0.2f, grey * 0.7f + 0.2f, grey * 0.7f + 0.22f, c.w * 0.7f);
    } else if (pressed) {
        c = scaled(c, 0.85f);
    } else if (hovered) {
        c = scaled(c, 1.08f);
    }
    float radius = std::min(size.y, size.x) * 0.3f;
    float lip = std::max(2.0f, size.y * 0.09f);
    ImVec2 min = iv(r.min), max = iv(r.max);
    // A press moves the face down by 70% of the lip and shortens the visible lip by the same
    // amount, so the lip and shadow stay where they were. On a 100 px button the lip is 9, the
    // face drops 6.3 and 2.7 remains below it.
    float drop = (pressed && interactable) ? lip * 0.7f : 0.0f;
    min.y += drop;
    max.y += drop;
    float lipNow = lip - drop;
    // Back to front: shadow, lip, face, gloss. The order matters because each layer partly covers
    // the one before. The outline comes after solidEnd because it is a line, not a fill.
    solidBegin(list);
    list.AddRectFilled(ImVec2(min.x, min.y + lipNow + 3), ImVec2(max.x, max.y + lipNow + 3), IM_COL32(0, 0, 0, int(60 * c.w)), radius);
    list.AddRectFilled(ImVec2(min.x, min.y + lipNow), ImVec2(max.x, max.y + lipNow), u32(scaled(c, 0.62f)), radius);
    list.AddRectFilled(min, max, u32(c), radius);
    float inset = std::max(2.0f, size.y * 0.06f);
    list.AddRectFilled(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, min.y + size.y * 0.48f),
                       u32(ImVec4(1, 1, 1, 0.18f * c.w)), std::max(0.0f, radius - inset), ImDrawFlags_RoundCornersTop);
    solidEnd(list);
    list.AddRect(min, max, u32(withAlpha(scaled(c, 0.55f), 0.8f * c.w)), radius, 0, std::max(1.0f, size.y * 0.025f));
}

// The ring reaches 1.6 times further at the bottom to make room for a button's lip. The dark
// stroke is 2 px wider than the yellow one over it, which leaves a 1 px edge on both sides that
// shows on bright backgrounds.
void UiRenderer::drawFocus(ImDrawList& list, const ScreenRect& r, float scale) {
    float grow = std::max(3.0f, 8.0f * scale), width = std::max(2.0f, 6.0f * scale);
    ImVec2 min(r.min.x - grow, r.min.y - grow), max(r.max.x + grow, r.max.y + grow * 1.6f);
    float radius = std::min(max.y - min.y, max.x - min.x) * 0.3f;
    list.AddRect(min, max, IM_COL32(20, 20, 20, 160), radius, 0, width + 2);
    list.AddRect(min, max, IM_COL32(255, 226, 60, 255), radius, 0, width);
}

bool UiRenderer::pedalDown(const Widget& w, const PointerLook& look) {
    auto* b = dynamic_cast<const Button*>(&w);
    if (!b) return false;
    switch (UiInput::driveRole(*b)) {
        case UiInput::DriveRole::Gas: return look.throttle > 0.05f;
        // Negative throttle counts as braking here, so at throttle -0.3 the brake looks held and
        // the gas does not. The 0.05 margin keeps tiny inputs from moving a pedal.
        case UiInput::DriveRole::Brake: return look.brake > 0.05f || look.throttle < -0.05f;
        case UiInput::DriveRole::Left: return look.steer < -0.05f;
        case UiInput::DriveRole::Right: return look.steer > 0.05f;
        case UiInput::DriveRole::None: return false;
    }
    return false;
}

void UiRenderer::drawImage(ImDrawList& list, const UiLayout::Node& n, const PointerLook& look) const {
    auto& img = *static_cast<const Image*>(n.widget);
    ImVec4 c = vec(img.color);
    if (c.w <= 0.003f) return;
    float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (fill <= 0) return;
    ImVec2 min = iv(n.rect.min), max = iv(n.rect.max);
    float w = max.x - min.x, h = max.y - min.y;
    bool clip = fill < 1.0f;
    // Fill runs from the left: 0.25 of a 200 px image shows its first 50 px. Every return below
    // must pop this clip, or it would go on cutting whatever is drawn next.
    if (clip) list.PushClipRect(min, ImVec2(min.x + w * fill, max.y), true);
    float radius = img.rounded ? std::min(std::min(w, h) * 0.25f, 28.0f * n.scale) : 0.0f;
    std::string sprite = lowercase(img.sprite);
    // Pictures that are a tile with something on it: the ad badge and the daily reward days.
    if (has(sprite, "ad_badge") || sprite == "ad") {
        list.AddRectFilled(min, max, u32(ImVec4(1.0f, 0.75f, 0.15f, c.w)), std::min(w, h) * 0.3f);
        static const Words english;
        std::string badge = (words_ ? *words_ : english).tr("AD");
        // A longer word than "AD" shrinks to stay on its tile.
        float px = h * 0.62f;
        ImFont* font = fonts_.pick(px);
        float wide = font->CalcTextSizeA(px, FLT_MAX, 0, badge.c_str()).x;
        // Text width grows with its size, so one division is enough: a word 120 px wide at size 31
        // on a 100 px tile goes to 31 * 90 / 120 = 23.25.
        if (wide > w * 0.9f && wide > 0) px *= w * 0.9f / wide;
        drawText(list, badge, n.rect, px, u32(ImVec4(0.25f, 0.15f, 0.0f, c.w)), "center", false);
        if (clip) list.PopClipRect();
        return;
    }
    // A prefix test: "day3" matches, "today" does not.
    if (sprite.rfind("day", 0) == 0) {
        list.AddRectFilled(min, max, u32(c), radius);
        float inset = std::min(w, h) * 0.2f;
        SpriteIcons::draw(list, "gift", ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset),
                          u32(ImVec4(c.x * 0.55f, c.y * 0.55f, c.z * 0.55f, c.w)));
        if (clip) list.PopClipRect();
        return;
    }
    // Vertices from this index on belong to the icon about to be drawn, which lets the wheel be
    // turned afterwards without touching earlier shapes. If there is no sprite name or the icon
    // call returns false, the image falls through to a plain rect.
    int firstVertex = list.VtxBuffer.Size;
    if (!sprite.empty() && SpriteIcons::draw(list, sprite, min, max, u32(c))) {
        // The on-screen wheel turns as far as the vehicle is steered.
        if (has(sprite, "steering") && look.steer != 0) {
            // Full steer of 1 turns the wheel 1.6 radians, about 92 degrees. With y pointing down,
            // a positive angle turns it clockwise.
            float a = look.steer * 1.6f, cs = std::cos(a), sn = std::sin(a);
            ImVec2 o((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
            for (int i = firstVertex; i < list.VtxBuffer.Size; ++i) {
                ImVec2& p = list.VtxBuffer[i].pos;
                float x = p.x - o.x, y = p.y - o.y;
                p = ImVec2(o.x + x * cs - y * sn, o.y + x * sn + y * cs);
            }
        }
        if (clip) list.PopClipRect();
        return;
    }
    solidBegin(list);
    // Panels get a soft drop shadow so they float over the game.
    if (img.rounded && c.w > 0.6f && w > 240 * n.scale && h > 160 * n.scale) {
        // Widest layer first, so the overlap is darkest next to the panel. At scale 1 the outer
        // layer reaches 7.5 px sideways and 15 px below.
        for (int i = 3; i >= 1; --i) {
            float spread = float(i) * 5.0f * n.scale;
            list.AddRectFilled(ImVec2(min.x - spread * 0.5f, min.y + spread * 0.3f), ImVec2(max.x + spread * 0.5f, max.y + spread),
                               IM_COL32(0, 0, 0, int(22 * c.w)), radius + spread);
        }
    }
    list.AddRectFilled(min, max, u32(c), radius);
    solidEnd(list);
    if (clip) list.PopClipRect();
}

void UiRenderer::solidBegin(ImDrawList& list) const {
    // Without a fill program both calls do nothing and the shapes go through ImGui as usual. Begin
    // and end test the same pointer, so they stay paired.
    if (solid_) solid_->begin(list);
}

void UiRenderer::solidEnd(ImDrawList& list) const {
    if (solid_) UiSolidFill::end(list);
}

void UiRenderer::drawSlider(ImDrawList& list, const UiLayout::Node& n, bool pressed) const {
    auto& sl = *static_cast<const Slider*>(n.widget);
    ImVec2 min = iv(n.rect.min), max = iv(n.rect.max);
    float h = max.y - min.y;
    float knob = h * 0.45f;
    float cy = (min.y + max.y) * 0.5f;
    // The knob's centre travels inside the rect by one radius: on a 200 by 40 slider it runs from
    // 18 to 182. An empty range puts it at the left instead of dividing by zero.
    float x0 = min.x + knob, x1 = max.x - knob;
    float range = sl.maxValue - sl.minValue;
    float t = range != 0 ? std::clamp((sl.value - sl.minValue) / range, 0.0f, 1.0f) : 0.0f;
    float kx = x0 + (x1 - x0) * t;
    float track = std::max(3.0f, h * 0.32f);
    list.AddRectFilled(ImVec2(min.x, cy - track / 2), ImVec2(max.x, cy + track / 2), IM_COL32(20, 30, 45, 170), track / 2);
    list.AddRectFilled(ImVec2(min.x, cy - track / 2), ImVec2(kx, cy + track / 2), IM_COL32(255, 170, 40, 255), track / 2);
    list.AddCircleFilled(ImVec2(kx, cy + knob * 0.12f), knob, IM_COL32(0, 0, 0, 70), 32);
    list.AddCircleFilled(ImVec2(kx, cy), knob * (pressed ? 1.08f : 1.0f), IM_COL32(255, 255, 255, 255), 32);
    list.AddCircle(ImVec2(kx, cy), knob * (pressed ? 1.08f : 1.0f), IM_COL32(200, 120, 20, 255), 32, std::max(1.5f, knob * 0.12f));
}

void UiRenderer::drawCanvases(ImDrawList& list, const UiLayout& layout, const PointerLook& look) const {
    for (const UiLayout::Node& n : layout.nodes()) {
        switch (n.part) {
            case UiLayout::Part::ButtonBody: {
                auto& b = *static_cast<const Button*>(n.widget);
                // A driving button also looks held when the keyboard or a pad drives the vehicle,
                // not just when it is touched.
                bool down = look.pressed == &b || pedalDown(b, look);
                drawButton(list, n.rect, vec(b.color), b.interactable, down, look.hovered == &b, n.scale);
                if (look.focused == &b) drawFocus(list, n.rect, n.scale);
                break;
            }
            case UiLayout::Part::Image: drawImage(list, n, look); break;
            case UiLayout::Part::Slider:
                drawSlider(list, n, look.pressed == n.widget);
                if (look.focused == n.widget) drawFocus(list, n.rect, n.scale);
                break;
            case UiLayout::Part::Text: {
                auto& t = *static_cast<const Text*>(n.widget);
                drawText(list, t.text, n.rect, layout.textPixels(n), u32(vec(t.color)), t.alignment, true);
                break;
            }
            case UiLayout::Part::ButtonLabel: {
                auto& b = *static_cast<const Button*>(n.widget);
                ScreenRect r = n.rect;
                glm::vec2 size = r.size();
                // Uses drawButton's lip and drop fractions so the label rides with the face;
                // change them together.
                if ((look.pressed == &b || pedalDown(b, look)) && b.interactable) r.min.y += size.y * 0.09f * 0.7f, r.max.y += size.y * 0.09f * 0.7f;
                float px = layout.textPixels(n);
                ImFont* f = fonts_.pick(px);
                float w = f->CalcTextSizeA(px, FLT_MAX, 0, b.label.c_str()).x;
                if (w > size.x * 0.88f && w > 0) px = std::max(px * size.x * 0.88f / w, UiLayout::kMinTextPixels);
                ImU32 col = b.interactable ? IM_COL32_WHITE : IM_COL32(235, 235, 235, 190);
                // Three times the button's width, so a label held at the minimum size overflows on
                // one centred line instead of wrapping at the button's edge.
                ScreenRect wide{{r.min.x - size.x, r.min.y}, {r.max.x + size.x, r.max.y}};
                drawText(list, b.label, wide, px, col, "center", true);
                break;
            }
        }
    }
}

void UiRenderer::drawOverlay(ImDrawList& list, const std::vector<ImmediateGui::Item>& items, const PointerLook& look,
                             float uiScale) const {
    for (const auto& it : items) {
        ScreenRect r{{it.rect.x, it.rect.y}, {it.rect.x + it.rect.w, it.rect.y + it.rect.h}};
        if (it.kind == ImmediateGui::Item::Kind::Button) {
            // Overlay items have no widget to compare, so the held one is found by its label.
            bool pressed = look.pressedOverlay == it.text;
            drawButton(list, r, ImVec4(0.25f, 0.35f, 0.5f, 0.92f), true, pressed, false, uiScale);
            // A size the item asks for is in reference pixels, like every canvas size.
            float asked = it.style.fontSize > 0 ? it.style.fontSize * uiScale : 40.0f * uiScale;
            // The item's height limits the size too: 60 px tall at scale 1 with no size asked
            // gives min(27, 40) = 27.
            float px = std::clamp(std::min(it.rect.h * 0.45f, asked), 10.0f, 90.0f);
            const Color& c = it.style.color;
            drawText(list, it.text, r, px, ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)), "center", true);
        } else {
            float px = std::clamp(std::min(it.rect.h * 0.7f, 30.0f * uiScale), 12.0f, 120.0f);
            drawText(list, it.text, r, px, IM_COL32_WHITE, "left", true);
        }
    }
}

}  // namespace tp::client
