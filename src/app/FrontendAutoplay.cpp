/*
 * Plays the game through its own menus, from the first screen to the end of level 16. run() looks
 * at the active scene's name, hands over to that screen's handler, and repeats once the handler
 * has brought about a scene change. Handlers press buttons found by path and advance the game
 * frame by frame, since nothing moves unless game_.frame() is called. They share firstLevel_,
 * lastLevel_ and the totals, from which run() picks the next level and judges the result. A
 * handler that returns false ends the run.
 */
#include "app/FrontendAutoplay.h"

#include <cstdio>

#include "app/Autoplay.h"
#include "frontend/VehicleSelection.h"
#include "level/Manager.h"
#include "platform/Button.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "progress/ProgressKeys.h"

namespace tp::app {

using trailpark::Manager;
using trailpark::VehicleSelection;

namespace {
constexpr double kScreenLimit = 60;  // seconds a screen may take to do its part

// Gives null unless the object exists, is shown and has a pressable button, so callers need one
// test. It is looked up anew each time, as the scene may change between frames.
Button* shownButton(Runtime& rt, const std::string& path) {
    Object* o = rt.world().findPath(path);
    if (!o || !o->shownInTree()) return nullptr;
    auto* b = o->findComponent<Button>();
    return b && b->pressable() ? b : nullptr;
}
}  // namespace

// Stops at the first frame the game refuses. Some callers ignore the result; the waits after them
// run frames too and report the failure.
bool FrontendAutoplay::frames(int n) {
    for (int i = 0; i < n; ++i)
        if (!game_.frame()) return false;
    return true;
}

// Looks before running a frame, so a button already shown is clicked at once. The result is that
// of the click: a refused click is not tried again. The limit is in seconds of the game's clock.
bool FrontendAutoplay::clickWhenShown(const std::string& path, double limit) {
    Runtime& rt = game_.runtime();
    double until = rt.services().clock().now() + limit;
    while (rt.services().clock().now() < until) {
        if (Button* b = shownButton(rt, path)) return b->click();
        if (!game_.frame()) return false;
    }
    return false;
}

// Compares scene names, so reloading the same scene does not count as a change. from must not
// refer to the active scene's own name, or it would change along with it and the wait would run to
// its limit.
bool FrontendAutoplay::waitSceneChange(const std::string& from, double limit) {
    Runtime& rt = game_.runtime();
    double until = rt.services().clock().now() + limit;
    while (rt.world().activeScene().name == from) {
        if (rt.services().clock().now() > until) return false;
        if (!game_.frame()) return false;
    }
    return frames(1);  // let the new scene first run
}

bool FrontendAutoplay::handleSplash() {
    // The consent panel shows on the first start only.
    if (!frames(30)) return false;
    // No panel after the 30 frames means consent is not asked for, and the wait below goes ahead.
    if (shownButton(game_.runtime(), "Canvas/PrivacyPolicy/Window/Accept")) {
        out_ << "  consent accepted" << std::endl;
        // No frame has run since the test above, so the lookup finds the same button.
        shownButton(game_.runtime(), "Canvas/PrivacyPolicy/Window/Accept")->click();
    }
    return waitSceneChange("Splash", kScreenLimit);
}

bool FrontendAutoplay::handleMainMenu() {
    // Gives the reward window time to open before its close buttons are looked for.
    frames(60);
    // The daily reward window opens over the menu: a player closes it first.
    for (const char* close : {"DailyRewardsWindow/Canvas/Window/Close", "DailyRewardsWindow/Canvas/Window/X"})
        if (Button* b = shownButton(game_.runtime(), close)) b->click();
    if (!clickWhenShown("Canvas/Play", kScreenLimit)) return false;
    return waitSceneChange("MainMenu", kScreenLimit);
}

bool FrontendAutoplay::handleLevelSelection() {
    Runtime& rt = game_.runtime();
    frames(30);
    // Optional: without this button the level grid is tried directly.
    if (Button* b = shownButton(rt, "Canvas/ModePanel/CareerMode")) b->click();
    // The newest open level, or the one after the last played.
    int open = rt.services().prefs().getInt(trailpark::keys::UnlockLevel) + 1;
    // With a stored UnlockLevel of 4 and level 2 played last, open is 5 and max(5, 3) picks 5. A
    // stored 16 would give 17 and is held to 16.
    int level = std::clamp(std::max(open, lastLevel_ + 1), 1, 16);
    // Zero means no level was set out on yet; only the first choice is kept, for the count in
    // run().
    if (firstLevel_ == 0) firstLevel_ = level;
    char path[64];
    // Two digits, so level 5 is looked up as Level05.
    std::snprintf(path, sizeof path, "Canvas/LevelPanel/Grid/Level%02d", level);
    if (!clickWhenShown(path, kScreenLimit)) {
        out_ << "  level " << level << " cannot be chosen" << std::endl;
        return false;
    }
    return waitSceneChange("LevelSelection", kScreenLimit);
}

bool FrontendAutoplay::handleGarage() {
    Runtime& rt = game_.runtime();
    frames(30);
    auto* garage = VehicleSelection::Instance.get();
    if (!garage) return false;
    // Buy every vehicle the coins allow, cheapest first, then drive the best owned.
    std::vector<int> order;
    // Indexes are sorted instead of the vehicles because CarBtn takes a position in the garage's
    // own list.
    for (int i = 0; i < int(garage->vehicles.size()); ++i) order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return garage->vehicles[size_t(a)].price < garage->vehicles[size_t(b)].price; });
    for (int i : order) {
        auto& v = garage->vehicles[size_t(i)];
        // Coins are read again for each vehicle, since a purchase before it may have spent some. A
        // price equal to the coins still counts as affordable.
        if (v.unlocked || v.price > rt.services().prefs().getInt(trailpark::keys::Coins)) continue;
        // The vehicle must be selected, and two frames run, before Buy is looked for.
        garage->CarBtn(i);
        frames(2);
        if (Button* buy = shownButton(rt, "Canvas/Buy")) {
            buy->click();
            frames(2);
            // Reported only when the vehicle really became unlocked, not merely because Buy was
            // clicked.
            if (garage->vehicles[size_t(i)].unlocked)
                out_ << "  bought " << v.name << " for " << v.price << " coins" << std::endl;
        }
    }
    // Best means the last unlocked one in the garage's list, whatever its price; index 0 stands if
    // none is unlocked.
    int best = 0;
    for (int i = 0; i < int(garage->vehicles.size()); ++i)
        if (garage->vehicles[size_t(i)].unlocked) best = i;
    garage->CarBtn(best);
    frames(2);
    out_ << "  driving " << garage->vehicles[size_t(best)].name << std::endl;
    if (!clickWhenShown("Canvas/Select", kScreenLimit)) return false;
    return waitSceneChange("VehicleSelection", kScreenLimit);
}

bool FrontendAutoplay::handleLevel() {
    Runtime& rt = game_.runtime();
    Manager* m = Manager::Instance.get();
    if (!m) return false;
    int level = m->levelnumber;
    // Needed when the run reaches a level without passing the level selection.
    if (firstLevel_ == 0) firstLevel_ = level;
    Autoplay drive(game_, out_);
    auto r = drive.driveLevel(level);
    // Added before the completion check, so the frames of a failed level count too.
    drivenFrames_ += r.drivenFrames;
    cameraInside_ += r.cameraInside;
    char line[256];
    if (!r.completed) {
        std::snprintf(line, sizeof line, "level %2d: NOT completed: %s", level, r.why.c_str());
        out_ << line << std::endl;
        return false;
    }
    std::snprintf(line, sizeof line,
                  "level %2d: completed in %5.1f s (%5.1f s left), coins picked up %2d, coins paid %4d, time bonus %d",
                  level, r.timeUsed, double(r.timeLeft), r.coinsPicked, r.coinsPaid, r.timeBonus);
    out_ << line << std::endl;
    ++levelsCompleted_;
    lastLevel_ = level;
    // Returns without pressing Next; run() sees finished_ and leaves its loop.
    if (level == 16) {
        // The last level ends the run, however many came before it.
        finished_ = true;
        return true;
    }
    // After the panels that follow a completion, the player presses next.
    const std::string scene = rt.world().activeScene().name;
    // The loop ends when the scene changes, Next is clicked or the time is up. The wait at the end
    // then has a limit of its own, so leaving a level can take up to twice kScreenLimit.
    double until = rt.services().clock().now() + kScreenLimit;
    while (rt.world().activeScene().name == scene && rt.services().clock().now() < until) {
        if (Button* next = shownButton(rt, "LevelManager/Canvas/Complete/Card/Buttons/Next")) {
            // Leaves the loop at once, so Next is pressed a single time.
            next->click();
            break;
        }
        // A gift or doubled-reward offer: the player declines or takes it with its first button.
        for (const char* panel : {"LevelManager/Canvas/Present", "LevelManager/Canvas/DoubleReward"}) {
            Object* p = rt.world().findPath(panel);
            if (!p || !p->shownInTree()) continue;
            std::vector<Button*> buttons;
            p->collectInTree(buttons, false);
            // Only the first pressable button of a panel is clicked per pass. If the panel is
            // still shown after the next frame, it is tried again.
            for (Button* b : buttons)
                if (b->pressable()) {
                    b->click();
                    break;
                }
        }
        // Clicks take effect as frames run, so each pass without Next ends with one.
        if (!game_.frame()) return false;
    }
    return waitSceneChange(scene, kScreenLimit);
}

bool FrontendAutoplay::run() {
    Runtime& rt = game_.runtime();
    if (auto err = game_.start()) {
        out_ << "autoplay: cannot start: " << *err << std::endl;
        return false;
    }
    std::string shown;
    int guard = 0;
    // The guard caps the run at 400 screens, so menus that lead round in a circle cannot keep it
    // going forever.
    while (!finished_ && guard++ < 400) {
        const std::string scene = rt.world().activeScene().name;
        if (scene != shown) {
            out_ << "screen: " << scene << std::endl;
            shown = scene;
        }
        // Stays false for a scene that has no handler and no Manager, which is then reported as
        // stuck.
        bool ok = false;
        if (scene == "Splash") ok = handleSplash();
        else if (scene == "MainMenu") ok = handleMainMenu();
        else if (scene == "LevelSelection") ok = handleLevelSelection();
        else if (scene == "VehicleSelection") ok = handleGarage();
        else if (Manager::Instance) ok = handleLevel();
        // Checked before ok, so a finished run is not reported as stuck.
        if (finished_) break;
        if (!ok) {
            // A closed window also makes the handlers fail, so it is told apart from a screen that
            // did not respond.
            if (game_.windowClosed()) out_ << "autoplay: the window was closed" << std::endl;
            else out_ << "autoplay: stuck on " << scene << std::endl;
            break;
        }
    }
    // A data directory with progress starts further on: the run reports the
    // levels it set out to play, not all sixteen.
    const int from = firstLevel_ == 0 ? 1 : firstLevel_;
    // Both ends count: starting at level 5 plans 16 - 5 + 1 = 12 levels.
    const int planned = 16 - from + 1;
    out_ << "autoplay: " << levelsCompleted_ << " of " << planned << " levels completed through the menus (levels "
         << from << " to 16), " << rt.services().prefs().getInt(trailpark::keys::Coins) << " coins in the bank" << std::endl;
    out_ << "autoplay: the camera stood inside a collider in " << cameraInside_ << " of " << drivenFrames_ << " frames driven"
         << std::endl;
    // Reaching the end is not enough: the completions must match the plan. From level 5 that is
    // exactly 12, so a skipped or repeated level makes the result false.
    return finished_ && levelsCompleted_ == planned;
}

}  // namespace tp::app
