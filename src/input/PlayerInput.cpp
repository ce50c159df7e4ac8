#include "input/PlayerInput.h"

#include <algorithm>
#include <cmath>

#include "input/AdCard.h"
#include "input/PlayerBindings.h"
#include "extras/ControlsPanel.h"
#include "extras/DrivingActions.h"
#include "level/Manager.h"
#include "platform/Services.h"
#include "platform/TextCase.h"
#include "platform/Runtime.h"
#include "sdk/ads/AdsSdk.h"

namespace tp::app {

namespace {
constexpr double kRepeatDelay = 0.45;  // real seconds before a held arrow repeats
constexpr double kRepeatEvery = 0.12;
constexpr float kStickNavigates = 0.6f;

bool isDirection(InputAction a) {
    return a == InputAction::FocusUp || a == InputAction::FocusDown || a == InputAction::FocusLeft ||
           a == InputAction::FocusRight;
}

MenuNavigator::Direction directionOf(InputAction a) {
    switch (a) {
        case InputAction::FocusUp: return MenuNavigator::Direction::Up;
        case InputAction::FocusDown: return MenuNavigator::Direction::Down;
        case InputAction::FocusLeft: return MenuNavigator::Direction::Left;
        default: return MenuNavigator::Direction::Right;
    }
}
}  // namespace

PlayerInput* PlayerInput::of(Runtime& rt) { return rt.services().system<PlayerInput>(); }

bool PlayerInput::covered() {
    auto* sdk = ads::AdsSdk::current();
    return sdk && sdk->presentation().has_value();
}

bool PlayerInput::menuInFront(Runtime& rt) {
    return MenuNavigator::layerInFront(MenuNavigator::layoutNow(rt)) || !VehicleInput::vehicleInPlay(rt);
}

Widget* PlayerInput::focus(Runtime& rt) {
    if (!menu_.visible() || !menuInFront(rt)) return nullptr;
    return menu_.focused(rt);
}

std::vector<InputAction> PlayerInput::actionsOf(const Held& h) const {
    auto& table = KeyBindings::instance();
    return h.pad ? table.forPadButton(h.name) : table.forKey(h.name);
}

bool PlayerInput::keyDown(Runtime& rt, std::string_view name) {
    std::string key = KeyBindings::keyName(name);
    if (key.empty()) return false;
    press(rt, key, false);
    return true;
}

void PlayerInput::keyUp(Runtime&, std::string_view name) { release(KeyBindings::keyName(name), false); }

bool PlayerInput::padDown(Runtime& rt, std::string_view button) {
    std::string b = KeyBindings::padButtonName(button);
    if (b.empty()) return false;
    press(rt, b, true);
    return true;
}

void PlayerInput::padUp(Runtime&, std::string_view button) { release(KeyBindings::padButtonName(button), true); }

// The controls panel's bindings, read again whenever one changes.
void PlayerInput::syncBindings(Runtime& rt) {
    if (bindingsRevision_ == trailpark::ControlBindings::revision()) return;
    bindingsRevision_ = trailpark::ControlBindings::revision();
    KeyBindings::instance().set(withPlayerBindings(trailpark::ControlBindings::load(rt.services().prefs())));
}

bool PlayerInput::press(Runtime& rt, const std::string& name, bool pad) {
    for (const auto& h : held_)
        if (h.name == name && h.pad == pad) return false;  // the window's own repeat: ours is in pumpEvents
    // A controls panel waiting for a press takes the next one.
    if (pad ? trailpark::ControlsPanel::offerPad(rt, name) : trailpark::ControlsPanel::offerKey(rt, name)) return true;
    syncBindings(rt);
    double now = rt.services().clock().now();
    UiLayout layout = MenuNavigator::layoutNow(rt);
    menu_.follow(rt, layout);
    held_.push_back({name, pad, now, now + kRepeatDelay, menu_.layer(), !MenuNavigator::layerInFront(layout)});
    if (covered()) {
        // The ad covers the game: its close control is the one thing to press.
        for (InputAction a : actionsOf(held_.back()))
            if (a == InputAction::Back) return AdCard::close();
        return false;
    }
    bool menu = MenuNavigator::layerInFront(layout) || !VehicleInput::vehicleInPlay(rt);
    Held h = held_.back();
    bool any = false;
    for (InputAction a : actionsOf(h)) any |= act(rt, a, menu, h);
    return any;
}

void PlayerInput::release(const std::string& name, bool pad) {
    std::erase_if(held_, [&](const Held& h) { return h.name == name && h.pad == pad; });
}

void PlayerInput::releaseAll() {
    held_.clear();
    analog_ = {};
    stick_ = {0, 0};
}

void PlayerInput::setAnalog(const DriveControls& drive, glm::vec2 stick) {
    analog_ = drive;
    stick_ = stick;
}

bool PlayerInput::drivesInLevel(const Held& h) const {
    if (h.pad || !trailpark::Manager::Instance) return false;
    for (InputAction a : actionsOf(h))
        if (int(a) <= int(InputAction::Brake)) return true;
    return false;
}

bool PlayerInput::act(Runtime& rt, InputAction a, bool menu, const Held& from) {
    switch (a) {
        case InputAction::Fullscreen:
            if (onFullscreen) onFullscreen();
            return bool(onFullscreen);
        case InputAction::Screenshot:
            if (onScreenshot) onScreenshot();
            return bool(onScreenshot);
        case InputAction::Pause: return MenuNavigator::togglePause(rt);
        case InputAction::Respawn: return !menu && trailpark::DrivingActions::respawn(rt);
        case InputAction::Camera: return !menu && trailpark::DrivingActions::camera(rt);
        // With no panel in front (a cutscene holds the vehicle) Back is the in-play one.
        case InputAction::Back:
            return (menu && menu_.back(rt)) || (!MenuNavigator::layerInFront(MenuNavigator::layoutNow(rt)) &&
                                                MenuNavigator::backInPlay(rt));
        default: break;
    }
    if (!menu) return false;
    switch (a) {
        case InputAction::FocusUp:
        case InputAction::FocusDown:
        case InputAction::FocusLeft:
        case InputAction::FocusRight: return menu_.move(rt, directionOf(a));
        case InputAction::FocusNext: {
            bool shift = std::any_of(held_.begin(), held_.end(), [](const Held& h) {
                return !h.pad && (h.name == "Left Shift" || h.name == "Right Shift");
            });
            return menu_.step(rt, shift);
        }
        case InputAction::FocusPrevious: return menu_.step(rt, true);
        // Space brakes in a level: a panel opening as the player stops must
        // not take it for a yes. Enter and the pad's A confirm there.
        case InputAction::Press: return !drivesInLevel(from) && menu_.press(rt);
        default: return false;
    }
}

DriveControls PlayerInput::controls() const {
    bool on[5] = {};
    for (const auto& h : held_)
        if (h.drives)
            for (InputAction a : actionsOf(h))
                if (int(a) <= int(InputAction::Brake)) on[int(a)] = true;
    DriveControls keys = VehicleInput::fromKeys(on[int(InputAction::SteerLeft)], on[int(InputAction::SteerRight)],
                                                on[int(InputAction::Throttle)], on[int(InputAction::Reverse)],
                                                on[int(InputAction::Brake)]);
    return VehicleInput::combine(keys, analog_);
}

void PlayerInput::repeatHeld(Runtime& rt, double now) {
    bool checked = false, menu = false;
    for (size_t i = 0; i < held_.size(); ++i) {
        if (now + 1e-9 < held_[i].repeatAt) continue;
        held_[i].repeatAt += kRepeatEvery;
        if (held_[i].layer != menu_.layer()) continue;
        for (InputAction a : actionsOf(held_[i])) {
            if (!isDirection(a)) continue;
            if (!checked) menu = menuInFront(rt), checked = true;
            if (menu) menu_.move(rt, directionOf(a));
        }
    }
}

void PlayerInput::stickNavigation(Runtime& rt, double now) {
    float x = stick_.x, y = stick_.y;
    if (std::max(std::fabs(x), std::fabs(y)) < kStickNavigates) {
        stickRepeatAt_ = -1;
        stickLayer_ = -1;
        return;
    }
    if (stickLayer_ < 0) stickLayer_ = menu_.layer();
    if (stickLayer_ != menu_.layer()) return;
    if (stickRepeatAt_ >= 0 && now + 1e-9 < stickRepeatAt_) return;
    stickRepeatAt_ = now + (stickRepeatAt_ < 0 ? kRepeatDelay : kRepeatEvery);
    if (!menuInFront(rt)) return;
    using D = MenuNavigator::Direction;
    // Screen y grows downwards, as SDL's stick axis does.
    D d = std::fabs(x) > std::fabs(y) ? (x > 0 ? D::Right : D::Left) : (y > 0 ? D::Down : D::Up);
    menu_.move(rt, d);
}

void PlayerInput::pumpEvents(Runtime& rt) {
    syncBindings(rt);
    if (covered()) {
        vehicle_.apply(rt, {});
        return;
    }
    // Following the panels means laying out the whole UI: done while a key,
    // button or the stick is held (a panel that opens under it must not take
    // it); a press and the drawn focus follow the panels themselves.
    if (!held_.empty() || std::max(std::fabs(stick_.x), std::fabs(stick_.y)) >= kStickNavigates) menu_.follow(rt);
    double now = rt.services().clock().now();
    if (!held_.empty()) repeatHeld(rt, now);
    stickNavigation(rt, now);
    DriveControls c = controls();
    // On a panel the arrows move the focus; the vehicle waits.
    if (c.active() && menuInFront(rt)) c = {};
    bool drove = vehicle_.apply(rt, c) && c.active();
    double dt = lastPump_ < 0 ? 0 : now - lastPump_;
    lastPump_ = now;
    // The on-screen pedals arrive with the pad's stick: a pointer held down is the pedals.
    if (rt.services().system().pointer.down) drivenByKeys_ = 0, touchHidden_ = false;
    else if (drove && (drivenByKeys_ += dt) >= kTouchControlsAfter) touchHidden_ = true;
}

}  // namespace tp::app
