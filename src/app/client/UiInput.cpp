/*
 * Turns mouse and touch events into ad presses, overlay and button clicks, slider changes and
 * driving input. down() decides once what a pointer holds and stores it in pointers_ under its id;
 * move() and up() act on that stored target, not on whatever lies under the pointer by then. The
 * layout is rebuilt before it is searched, since widgets may have moved between events.
 * touchDriving() and look() read the held pointers between events, and syncPointerState() passes
 * the pointer on to the game.
 */
#include "app/client/UiInput.h"

#include <algorithm>

#include "platform/Services.h"
#include "platform/TextCase.h"
#include "platform/Button.h"
#include "platform/Object.h"
#include "platform/Image.h"
#include "platform/Runtime.h"
#include "platform/Slider.h"

namespace tp::client {

namespace {
bool isSteeringWheel(const Image& img) { return lowercase(img.sprite).find("steering") != std::string::npos; }

bool inItem(const ImmediateGui::Item& it, glm::vec2 p) {
    return p.x >= it.rect.x && p.x <= it.rect.x + it.rect.w && p.y >= it.rect.y && p.y <= it.rect.y + it.rect.h;
}
}  // namespace

// Searched from the back, so where two buttons overlap the one added last gets the press.
const ImmediateGui::Item* UiInput::overlayAt(Runtime& rt, glm::vec2 p) {
    const auto& items = rt.services().gui().items();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->kind == ImmediateGui::Item::Kind::Button && inItem(*it, p)) return &*it;
    return nullptr;
}

const UiLayout::Node* UiInput::findNode(const Widget* w) const {
    for (const auto& n : layout_.nodes())
        if (n.widget == w && (n.part == UiLayout::Part::ButtonBody || n.part == UiLayout::Part::Slider)) return &n;
    return nullptr;
}

// The knob's centre travels between insets of 0.45 of the height: on a slider 200 wide and 20 high
// it runs from 9 to 191, so a press at 100 is the middle, or 5 on a range of 0 to 10. A slider too
// narrow for any travel gives its minimum. Listeners hear of it only when the value changes.
void UiInput::drag(Slider& s, const ScreenRect& r, glm::vec2 p) {
    float knob = r.size().y * 0.45f;
    float x0 = r.min.x + knob, x1 = r.max.x - knob;
    float t = x1 > x0 ? std::clamp((p.x - x0) / (x1 - x0), 0.0f, 1.0f) : 0.0f;
    float v = s.minValue + (s.maxValue - s.minValue) * t;
    if (v != s.value) s.setValueAndNotify(v);
}

void UiInput::syncPointerState(Runtime& rt, int w, int h) {
    auto& ps = rt.services().system().pointer;
    ps.down = !pointers_.empty();
    // With several pointers down, the game sees the first in pointers_; with none, the last known
    // position remains.
    glm::vec2 at = pointers_.empty() ? lastPosition_ : pointers_.begin()->second.position;
    ps.position = UiLayout::toReferenceCanvas(at, w, h);
}

// Ads are asked first, then overlay buttons, then the laid-out widgets, and the first to take the
// press keeps it.
void UiInput::down(Runtime& rt, int id, glm::vec2 p, int w, int h) {
    lastPosition_ = p;
    Pointer ptr;
    ptr.position = p;
    layout_.build(rt, w, h);
    if (ads_.pointerDown(p, w, h, &layout_.adSpots())) {
        ptr.onAd = true;
    } else if (auto* item = overlayAt(rt, p)) {
        ptr.overlay = item->text;
    } else {
        if (const auto* n = layout_.hit(p)) {
            if (n->part == UiLayout::Part::ButtonBody) {
                auto* b = static_cast<Button*>(n->widget);
                ptr.button = b->ref<Button>();
            } else if (n->part == UiLayout::Part::Slider) {
                auto* s = static_cast<Slider*>(n->widget);
                ptr.slider = s->ref<Slider>();
                // The knob jumps to the pressed point at once, before any move.
                drag(*s, n->rect, p);
            } else if (n->part == UiLayout::Part::Image && isSteeringWheel(*static_cast<Image*>(n->widget))) {
                ptr.wheel = static_cast<Image*>(n->widget)->ref<Image>();
            }
        }
    }
    // Stored even when nothing was hit, so the game still sees the pointer as down.
    pointers_[id] = ptr;
    syncPointerState(rt, w, h);
}

void UiInput::move(Runtime& rt, int id, glm::vec2 p, int w, int h) {
    lastPosition_ = p;
    auto it = pointers_.find(id);
    if (it == pointers_.end()) {
        // A mouse moving with no button held: only the hover look changes.
        if (id == kMouse) {
            layout_.build(rt, w, h);
            const auto* n = layout_.hit(p);
            hovered_ = n && n->part == UiLayout::Part::ButtonBody ? static_cast<Button*>(n->widget)->ref<Button>() : Ref<Button>();
        }
        syncPointerState(rt, w, h);
        return;
    }
    it->second.position = p;
    if (auto* s = it->second.slider.get()) {
        layout_.build(rt, w, h);
        // A slider no longer in the layout has no node, and its value then stays as it is.
        if (const auto* n = findNode(s)) drag(*s, n->rect, p);
    }
    syncPointerState(rt, w, h);
}

void UiInput::up(Runtime& rt, int id, glm::vec2 p, int w, int h) {
    lastPosition_ = p;
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and erased before anything is clicked, so a click handler that changes pointers_
    // cannot pull the entry away from under this method.
    Pointer ptr = it->second;
    pointers_.erase(it);
    if (ptr.onAd) {
        layout_.build(rt, w, h);
        ads_.pointerUp(p, w, h, &layout_.adSpots());
    } else if (!ptr.overlay.empty()) {
        // The overlay button is looked up again by its text, so sliding off it before letting go
        // cancels the press.
        if (const auto* item = overlayAt(rt, p); item && item->text == ptr.overlay) rt.services().gui().press(ptr.overlay);
    } else if (auto* b = ptr.button.get()) {
        // Released over the same button, as it is laid out now.
        layout_.build(rt, w, h);
        const auto* n = layout_.hit(p);
        if (n && n->widget == b) b->click();
    }
    syncPointerState(rt, w, h);
}

// Drops the held presses without clicking anything; the pointer's last position is left alone.
void UiInput::cancelAll(Runtime& rt) {
    pointers_.clear();
    hovered_.reset();
    rt.services().system().pointer.down = false;
}

UiInput::DriveRole UiInput::driveRole(const Button& b) {
    // A button wired to something is an ordinary button, whatever its picture.
    if (b.onClick.hasCallbacks()) return DriveRole::None;
    // Unlike the icon lookup, the whole name must match: "Gas" counts, "btn_gas" does not. Either
    // the object's name or its picture is enough, and gas is tested first.
    std::string name = lowercase(b.object().name);
    std::string sprite;
    if (auto* img = b.object().findComponent<Image>()) sprite = lowercase(img->sprite);
    auto is = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (sprite == w || name == w) return true;
        return false;
    };
    if (is({"gas", "throttle", "accelerator"})) return DriveRole::Gas;
    if (is({"brake"})) return DriveRole::Brake;
    if (is({"left"})) return DriveRole::Left;
    if (is({"right"})) return DriveRole::Right;
    return DriveRole::None;
}

// Adds up what the held pointers steer, so left and right together cancel out, and a wheel with a
// button is limited to -1 to 1 at the end. Pedals are fully on or off.
DriveControls UiInput::touchDriving(Runtime& rt, int w, int h) {
    DriveControls c;
    bool laidOut = false;
    for (auto& [id, p] : pointers_) {
        if (auto* b = p.button.get()) {
            if (!b->isShownAndEnabled() || !b->interactable) continue;
            switch (driveRole(*b)) {
                case DriveRole::Gas: c.throttle = 1; break;
                case DriveRole::Brake: c.brake = 1; break;
                case DriveRole::Left: c.steer -= 1; break;
                case DriveRole::Right: c.steer += 1; break;
                case DriveRole::None: break;
            }
        } else if (auto* wheel = p.wheel.get()) {
            if (!wheel->isShownAndEnabled()) continue;
            // Built at most once per call, and only if a wheel is held; the buttons need no
            // layout.
            if (!laidOut) layout_.build(rt, w, h), laidOut = true;
            for (const auto& n : layout_.nodes())
                if (n.widget == wheel) {
                    float half = std::max(1.0f, n.rect.size().x * 0.5f);
                    // Full steering comes at 80 percent of the half width: on a wheel 200 px wide,
                    // 40 px right of the centre gives 0.5 and 80 px gives 1. The pointer may leave
                    // the picture and still steer.
                    c.steer += std::clamp((p.position.x - n.rect.centre().x) / (half * 0.8f), -1.0f, 1.0f);
                    break;
                }
        }
    }
    c.steer = std::clamp(c.steer, -1.0f, 1.0f);
    return c;
}

UiRenderer::PointerLook UiInput::look() const {
    UiRenderer::PointerLook l;
    // Where several pointers hold something, the later one in pointers_ overwrites the earlier, so
    // one widget is shown as pressed.
    for (const auto& [id, p] : pointers_) {
        if (auto* b = p.button.get()) l.pressed = b;
        if (auto* s = p.slider.get()) l.pressed = s;
        if (!p.overlay.empty()) l.pressedOverlay = p.overlay;
    }
    l.hovered = hovered_.get();
    return l;
}

}  // namespace tp::client
