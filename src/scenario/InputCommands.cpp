/*
 * Adds the scenario commands that press keys and pad buttons, set the window size, and check
 * layout, text fit, focus, touch controls and the quit request. registerInputCommands puts them
 * into the table all runners share, where ScenarioRunner::run finds them by name, so it must be
 * called before a scenario uses them. A handler answers malformed for a word it cannot use, and
 * failed when the game is not in the state asked for. The key and pad commands run frames
 * themselves; the others act on the game as the last frame left it.
 */
#include "scenario/InputCommands.h"

#include <cstdio>

#include "input/KeyBindings.h"
#include "input/MenuNavigator.h"
#include "input/PlayerInput.h"
#include "input/TextFit.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "scenario/ScenarioRunner.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Widget.h"

namespace tp::app {

namespace {

using Outcome = ScenarioRunner::Outcome;

// One day. The message in hold spells the number out, so the two change together.
constexpr double kMaxHoldSeconds = 86400;

// Down, frames for `seconds` of real time (one frame at least), up: as a
// player holding the key.
Outcome hold(ScenarioRunner& r, const ScenarioLine& l, bool pad) {
    const std::string& name = l.args[0].text;
    // Checked before any key goes down: a misspelt name ends the scenario instead of passing as a
    // press that did nothing.
    if (pad ? !KeyBindings::knownPadButton(name) : !KeyBindings::knownKey(name))
        return Outcome::malformed(std::string("no ") + (pad ? "pad button" : "key") + " named '" + name + "'");
    double seconds = 0;
    // Without the second word seconds stays 0 and the loop below ends after its first frame.
    if (l.args.size() == 2) {
        auto v = ScenarioRunner::parseValue(l.args[1]);
        // Starting at -1 lets a word that is no number fail the same range check as a negative
        // one. The check is written as "not in range" so that NaN is refused too.
        double n = -1;
        if (v && std::holds_alternative<int>(*v)) n = std::get<int>(*v);
        if (v && std::holds_alternative<float>(*v)) n = std::get<float>(*v);
        // Bounded as waits are: a hold of a billion seconds would never end.
        if (!(n >= 0 && n <= kMaxHoldSeconds)) return Outcome::malformed("the hold takes 0 to 86400 seconds");
        seconds = n;
    }
    Runtime& rt = r.runtime();
    auto* input = PlayerInput::of(rt);
    // Failed, not malformed: the line is well written, but the game has no player input at this
    // point, and the run can go on.
    if (!input) return Outcome::failed("not available: no player input");
    if (pad) input->padDown(rt, name);
    else input->keyDown(rt, name);
    double until = rt.services().clock().now() + seconds;
    // The body runs before the test, so the game sees at least one frame with the key down. The
    // 1e-9 absorbs rounding: with frames of 1/60 s a hold of 0.05 s ends after three frames, not a
    // fourth.
    do rt.frame();
    while (rt.services().clock().now() < until - 1e-9);
    // No frame follows the release here, so what the game does about it in a frame waits for a
    // later line that runs one.
    if (pad) input->padUp(rt, name);
    else input->keyUp(rt, name);
    return Outcome::ok();
}

// Down or up alone, so a key can be held across other lines (a steer key
// held while the pause key goes down).
Outcome change(ScenarioRunner& r, const ScenarioLine& l, bool pad, bool down) {
    // Unlike hold, no frame runs here. Two key-down lines followed by `frames 1` give a frame in
    // which both keys are down.
    const std::string& name = l.args[0].text;
    if (pad ? !KeyBindings::knownPadButton(name) : !KeyBindings::knownKey(name))
        return Outcome::malformed(std::string("no ") + (pad ? "pad button" : "key") + " named '" + name + "'");
    Runtime& rt = r.runtime();
    auto* input = PlayerInput::of(rt);
    if (!input) return Outcome::failed("not available: no player input");
    // The casts drop the result of the down calls, because both branches of ?: must be void, as
    // the up calls are.
    if (pad) down ? void(input->padDown(rt, name)) : input->padUp(rt, name);
    else down ? void(input->keyDown(rt, name)) : input->keyUp(rt, name);
    return Outcome::ok();
}

}  // namespace

// ScenarioRunner::run checks the argument counts given here before it calls a handler, which is
// why the handlers index l.args without looking at its size.
void registerInputCommands() {
    ScenarioRunner::addCommand("key-down", 1, 1, "key-down NAME", [](ScenarioRunner& r, const ScenarioLine& l) { return change(r, l, false, true); });
    ScenarioRunner::addCommand("key-up", 1, 1, "key-up NAME", [](ScenarioRunner& r, const ScenarioLine& l) { return change(r, l, false, false); });
    ScenarioRunner::addCommand("pad-down", 1, 1, "pad-down BUTTON", [](ScenarioRunner& r, const ScenarioLine& l) { return change(r, l, true, true); });
    ScenarioRunner::addCommand("pad-up", 1, 1, "pad-up BUTTON", [](ScenarioRunner& r, const ScenarioLine& l) { return change(r, l, true, false); });
    ScenarioRunner::addCommand("screen", 2, 2, "screen W H", [](ScenarioRunner& r, const ScenarioLine& l) {
        auto w = ScenarioRunner::parseValue(l.args[0]), h = ScenarioRunner::parseValue(l.args[1]);
        // The word must parse as an int; both ends of the range, 1 and 16384, are accepted.
        auto ok = [](const std::optional<Value>& v) {
            return v && std::holds_alternative<int>(*v) && std::get<int>(*v) > 0 && std::get<int>(*v) <= 16384;
        };
        // Both words are checked before either is stored, so a bad height leaves the old width in
        // place.
        if (!ok(w) || !ok(h)) return Outcome::malformed("screen takes a width and a height in pixels (1 to 16384)");
        r.runtime().services().system().screenWidth = std::get<int>(*w);
        r.runtime().services().system().screenHeight = std::get<int>(*h);
        return Outcome::ok();
    });
    ScenarioRunner::addCommand("key", 1, 2, "key NAME [SECONDS]", [](ScenarioRunner& r, const ScenarioLine& l) { return hold(r, l, false); });
    ScenarioRunner::addCommand("pad", 1, 2, "pad BUTTON [SECONDS]", [](ScenarioRunner& r, const ScenarioLine& l) { return hold(r, l, true); });
    // With shapes (`expect-layout 1280x720 600x720`), the layout at each of
    // them in turn; the window keeps its size.
    ScenarioRunner::addCommand("expect-layout", 0, 8, "expect-layout [WxH...]", [](ScenarioRunner& r, const ScenarioLine& l) {
        auto& sys = r.runtime().services().system();
        std::vector<std::pair<int, int>> shapes;
        for (const auto& a : l.args) {
            // For 1280x720 the scan gives w 1280, x 'x' and h 720. All shapes are read before the
            // first is laid out, so a bad one returns with the window size untouched.
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(a.text.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w <= 0 || h <= 0 || w > 16384 ||
                h > 16384)
                return Outcome::malformed("expect-layout takes window shapes such as 1280x720");
            shapes.push_back({w, h});
        }
        if (shapes.empty()) shapes.push_back({sys.screenWidth, sys.screenHeight});
        // Kept because the loop writes each shape into the system settings themselves; it is put
        // back after the loop whether or not faults were found.
        std::pair<int, int> was{sys.screenWidth, sys.screenHeight};
        std::string all;
        for (auto [w, h] : shapes) {
            sys.screenWidth = w;
            sys.screenHeight = h;
            auto faults = MenuNavigator::layoutNow(r.runtime()).faults();
            // A shape without faults adds no text, so an empty `all` at the end means that every
            // shape passed.
            if (faults.empty()) continue;
            // Shapes are parted by a bar and faults by a semicolon: "at 1280x720: a; b | at
            // 600x720: c".
            all += (all.empty() ? "" : " | ") + std::string("at ") + std::to_string(w) + "x" + std::to_string(h) + ": ";
            for (size_t i = 0; i < faults.size(); ++i) all += (i ? "; " : "") + faults[i];
        }
        sys.screenWidth = was.first;
        sys.screenHeight = was.second;
        return all.empty() ? Outcome::ok() : Outcome::failed(all);
    });
    // The on-screen driving controls as the window lays them out now.
    ScenarioRunner::addCommand("expect-touch-controls", 1, 1, "expect-touch-controls shown|hidden", [](ScenarioRunner& r, const ScenarioLine& l) {
        const std::string& want = l.args[0].text;
        if (want != "shown" && want != "hidden") return Outcome::malformed("expect-touch-controls takes shown or hidden");
        Runtime& rt = r.runtime();
        auto* input = PlayerInput::of(rt);
        if (!input) return Outcome::failed("not available: no player input");
        bool hidden = input->touchControlsHidden();
        // The message names the state found, which is the opposite of the one asked for.
        if (hidden != (want == "hidden"))
            return Outcome::failed(std::string("the touch controls are ") + (hidden ? "hidden" : "shown"));
        return Outcome::ok();
    });
    ScenarioRunner::addCommand("expect-quit", 1, 1, "expect-quit true|false", [](ScenarioRunner& r, const ScenarioLine& l) {
        auto v = ScenarioRunner::parseValue(l.args[0]);
        if (!v || !std::holds_alternative<bool>(*v)) return Outcome::malformed("expect-quit takes true or false");
        // The flag is only read, so a check does not use up the request.
        bool asked = r.runtime().services().system().quitRequested;
        if (asked == std::get<bool>(*v)) return Outcome::ok();
        return Outcome::failed(asked ? "the game was asked to quit" : "the game was not asked to quit");
    });
    // Every shown label's text within its rect, wrapped as the window draws it.
    ScenarioRunner::addCommand("expect-text-fit", 0, 0, "expect-text-fit", [](ScenarioRunner& r, const ScenarioLine&) {
        // Checks the current window size alone; the message names that size because the fit
        // depends on it.
        auto faults = TextFit::faults(MenuNavigator::layoutNow(r.runtime()));
        if (faults.empty()) return Outcome::ok();
        std::string all;
        for (const auto& f : faults) all += (all.empty() ? "" : "; ") + f;
        return Outcome::failed("at " + std::to_string(r.runtime().services().system().screenWidth) + "x" +
                               std::to_string(r.runtime().services().system().screenHeight) + ": " + all);
    });
    ScenarioRunner::addCommand("expect-focus", 1, 1, "expect-focus PATH|none", [](ScenarioRunner& r, const ScenarioLine& l) {
        Runtime& rt = r.runtime();
        auto* input = PlayerInput::of(rt);
        if (!input) return Outcome::failed("not available: no player input");
        Widget* f = input->focus(rt);
        const std::string& want = l.args[0].text;
        // The word none is taken before the path lookup, so it never names an object.
        if (want == "none") return f ? Outcome::failed("the focus is on " + f->object().path()) : Outcome::ok();
        Object* o = rt.world().findPath(want);
        if (!o) return Outcome::malformed("no object at path '" + want + "'");
        // Compares the objects themselves, not their path texts.
        if (!f || &f->object() != o)
            return Outcome::failed("the focus is on " + (f ? f->object().path() : std::string("nothing")) + ", expected " + want);
        return Outcome::ok();
    });
}

}  // namespace tp::app
