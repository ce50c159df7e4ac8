#include "app/Autoplay.h"

#include <cstdio>

#include "level/Manager.h"
#include "level/Timer.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/physics/Autopilot.h"
#include "progress/ProgressKeys.h"

namespace tp::app {

using trailpark::Manager;
using trailpark::Timer;

namespace {

// A player closes a panel with its first shown, interactable button.
bool pressFirstButton(GameObject* panel) {
    if (!panel || !panel->activeInHierarchy()) return false;
    std::vector<Button*> buttons;
    panel->GetComponentsInChildren(buttons, false);
    for (Button* b : buttons)
        if (b->interactable && b->isActiveAndEnabled()) return b->click();
    return false;
}

// Seconds of game time a level may take beyond its countdown before the run
// gives up on it (the revive offer adds two minutes at most once).
constexpr double kGraceSeconds = 60;

}  // namespace

void Autoplay::step() { game_.runtime().frame(); }

Autoplay::LevelResult Autoplay::driveLevel(int level) {
    Runtime& rt = game_.runtime();
    LevelResult r;
    r.level = level;
    Manager* m = Manager::Instance.get();
    Timer* timer = m ? m->timer.get() : nullptr;
    if (!m) {
        r.why = "the scene has no level manager";
        return r;
    }
    float startTime = -1;
    double startScaled = rt.time().time;
    Ref<Autopilot> pilotRef;
    double limit = 0;
    while (true) {
        m = Manager::Instance.get();
        if (!m) {
            r.why = "the level was left";
            return r;
        }
        if (!timer) timer = m->timer.get();
        if (startTime < 0 && timer) {
            startTime = timer->timer;
            limit = startTime + kGraceSeconds + 150;
        }
        if (m->check) break;
        // The objective panel waits for the player, who reads it once it is on
        // screen (its first run spawns the vehicle of the first levels).
        if (rt.time().time - startScaled > 1.0) pressFirstButton(m->objectivePanel.get());
        // A skippable cutscene is skipped.
        if (auto* skip = m->timelineSkipBtn.get(); skip && skip->isActiveAndEnabled() && skip->interactable) skip->click();
        if (!pilotRef) {
            if (auto* found = rt.FindObjectOfType<Autopilot>(true)) pilotRef = found->ref<Autopilot>();
        }
        if (auto* pilot = pilotRef.get()) {
            GameObject* v = m->Player.get();
            if (v && (!pilot->driving || pilot->vehicle.get() != v)) {
                pilot->vehicle = v->ref();
                pilot->driving = true;
            }
            if (pilot->stuck) {
                r.why = "the autopilot is stuck";
                return r;
            }
        }
        if (timer && timer->onetime) {
            r.why = "the countdown ran out";
            return r;
        }
        if (m->failedPanel && m->failedPanel->activeInHierarchy()) {
            r.why = "the level failed";
            return r;
        }
        if (rt.time().time - startScaled > (limit > 0 ? limit : 900)) {
            r.why = "no result within the time limit";
            return r;
        }
        step();
    }
    r.completed = true;
    r.timeLeft = timer ? timer->timer : 0;
    r.timeUsed = startTime >= 0 ? startTime - r.timeLeft : rt.time().time - startScaled;
    r.coinsPicked = m->totalcollectedcoin;
    r.coinsPaid = m->totalreward;
    r.timeBonus = m->timereward;
    return r;
}

bool Autoplay::playLevels(int from, int to) {
    Runtime& rt = game_.runtime();
    int completed = 0;
    int coins = 0;
    for (int level = from; level <= to; ++level) {
        int buildIndex = level + 3;
        rt.prefs().setInt(trailpark::keys::Selectlevel, buildIndex);
        if (auto err = game_.loadVia0(std::to_string(buildIndex))) {
            out_ << "level " << level << ": cannot load: " << *err << std::endl;
            continue;
        }
        LevelResult r = driveLevel(level);
        char line[256];
        if (r.completed) {
            ++completed;
            coins += r.coinsPaid;
            std::snprintf(line, sizeof line,
                          "level %2d: completed in %5.1f s (%5.1f s left), coins picked up %2d, coins paid %4d, time bonus %d",
                          level, r.timeUsed, double(r.timeLeft), r.coinsPicked, r.coinsPaid, r.timeBonus);
        } else {
            std::snprintf(line, sizeof line, "level %2d: NOT completed: %s", level, r.why.c_str());
        }
        out_ << line << std::endl;
        // Let the completion panels come up, as a player would see them.
        for (int i = 0; i < 60 * 4; ++i) step();
    }
    int total = to - from + 1;
    out_ << "autoplay: " << completed << " of " << total << " levels completed, " << coins << " coins earned, "
         << rt.prefs().getInt(trailpark::keys::Coins) << " in the bank" << std::endl;
    return completed == total;
}

}  // namespace tp::app
