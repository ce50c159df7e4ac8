#include "app/Autoplay.h"

#include <cstdio>

#include "level/AnimalTimelineEvents.h"
#include "level/Manager.h"
#include "level/TimeLineEvents.h"
#include "level/Timer.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/VehicleCamera.h"
#include "progress/ProgressKeys.h"

namespace tp::app {

using trailpark::AnimalTimelineEvents;
using trailpark::Manager;
using trailpark::TimeLineEvents;
using trailpark::Timer;

namespace {

bool shown(const Object* o) { return o && o->shownInTree(); }

// A player closes a panel with its first shown, interactable button.
bool pressFirstButton(Object* panel) {
    if (!shown(panel)) return false;
    std::vector<Button*> buttons;
    panel->collectInTree(buttons, false);
    for (Button* b : buttons)
        if (b->pressable()) return b->click();
    return false;
}

// The button at `path` below a shown panel, when a player could press it.
Button* buttonOn(Object* panel, const char* path) {
    if (!shown(panel)) return nullptr;
    Object* o = panel->find(path);
    auto* b = o ? o->findComponent<Button>() : nullptr;
    return b && b->pressable() ? b : nullptr;
}

// A cutscene plays exactly while one of its receivers is shown. The level's
// receivers are scene data, so they are gathered once per level rather than
// looked up every frame.
class CutsceneWatch {
public:
    explicit CutsceneWatch(Runtime& rt) {
        for (auto* r : rt.world().findAll<TimeLineEvents>(true)) receivers_.push_back(r->ref<Component>());
        for (auto* r : rt.world().findAll<AnimalTimelineEvents>(true)) receivers_.push_back(r->ref<Component>());
    }
    bool playing() const {
        for (auto& r : receivers_)
            if (r && r->isShownAndEnabled()) return true;
        return false;
    }

private:
    std::vector<Ref<Component>> receivers_;
};

// Seconds of game time a level may take beyond its countdown before the run
// gives up on it (the revive offer adds two minutes at most once).
constexpr double kGraceSeconds = 60;
// Seconds (real time, as the ads run on it) the panels after a completion
// may take, and a rewarded ad before the player gives up on it.
constexpr double kPanelsLimit = 90;
constexpr double kAdPatience = 20;
// Real seconds a level may take beyond its game-time limit: game time stands
// still under a full-screen ad, so an ad that never closes would hold a limit
// in game time off for ever.
constexpr double kRealAllowance = 300;

// After a completion a player takes the gift (a rewarded ad) and the doubled
// reward, and waits for the complete panel's buttons; an ad that never pays
// is given up on and the offer declined.
void takeOffers(Game& game, std::ostream& out) {
    Runtime& rt = game.runtime();
    Manager* m = Manager::Instance.get();
    if (!m) return;
    const int paidBefore = m->totalreward;
    double until = rt.services().clock().now() + kPanelsLimit;
    double giftAsked = -1;
    bool doubleAsked = false;
    while (rt.services().clock().now() < until) {
        m = Manager::Instance.get();
        if (!m || shown(m->CompleteButtons.get())) break;
        double now = rt.services().clock().now();
        Object* gift = m->presentPanel.get();
        if (giftAsked < 0) {
            if (auto* claim = buttonOn(gift, "Card/Claim")) {
                claim->click();
                giftAsked = now;
            }
        } else if (now - giftAsked > kAdPatience) {
            if (auto* no = buttonOn(gift, "Card/NoThanks")) no->click();
        }
        if (!doubleAsked)
            if (auto* take = buttonOn(m->doublerewardPanel.get(), "Card/Double")) {
                take->click();
                doubleAsked = true;
            }
        if (!game.frame()) return;
    }
    if (!m) return;
    if (giftAsked >= 0 && !m->presentcheck)
        out << "  gift claimed: vehicle " << rt.services().prefs().getInt(trailpark::keys::Car) << " for the next level" << std::endl;
    if (m->totalreward != paidBefore) out << "  reward doubled to " << m->totalreward << std::endl;
}

// The consent panel of a first start is answered as a player would, before
// the levels: nothing of the run is kept otherwise.
void acceptConsent(Game& game, std::ostream& out) {
    Runtime& rt = game.runtime();
    if (rt.services().prefs().getString(trailpark::keys::GameStarter) == "true") return;
    if (rt.world().loadSceneNow("0")) return;
    game.frame();
    Object* accept = rt.world().findPath("Canvas/PrivacyPolicy/Window/Accept");
    auto* b = shown(accept) ? accept->findComponent<Button>() : nullptr;
    if (b && b->pressable() && b->click()) out << "  consent accepted" << std::endl;
}

}  // namespace

bool Autoplay::step() { return game_.frame(); }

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
    const double startReal = rt.services().clock().now();
    double limit = 0;
    double skipped = -1;
    CutsceneWatch cutscenes(rt);
    Ref<Autopilot> pilotRef;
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
        // A skippable cutscene is skipped, once: a skip puts the cutscene in
        // its last tenth of a second, so pressing again would hold it there.
        if (auto* skip = m->timelineSkipBtn.get(); skip && skip->pressable()) {
            if (rt.time().time - skipped > 0.5) {
                skip->click();
                skipped = rt.time().time;
            }
        }
        if (auto* decline = buttonOn(m->GameAdPanel.get(), "Card/NoThanks")) decline->click();
        if (!pilotRef)
            if (auto* found = rt.world().findFirst<Autopilot>(true)) pilotRef = found->ref<Autopilot>();
        if (auto* pilot = pilotRef.get()) {
            // The player drives once the controls are there: not under a panel,
            // not while a cutscene holds the vehicle (idle time there is no jam).
            Object* v = m->Player.get();
            bool mayDrive = v && shown(m->controlCanvas.get()) && !shown(m->objectivePanel.get()) && !cutscenes.playing();
            if (!mayDrive) {
                pilot->driving = false;
            } else if (!pilot->driving || pilot->vehicle.get() != v) {
                pilot->vehicle = v->ref();
                pilot->driving = true;
            }
            if (pilot->driving && pilot->stuck) {
                r.why = "the autopilot is stuck";
                return r;
            }
        }
        if (timer && timer->onetime) {
            r.why = "the countdown ran out";
            return r;
        }
        if (m->failedPanel && m->failedPanel->shownInTree()) {
            r.why = "the level failed";
            return r;
        }
        const double gameLimit = limit > 0 ? limit : 900;
        if (rt.time().time - startScaled > gameLimit) {
            r.why = "no result within the time limit";
            return r;
        }
        if (rt.services().clock().now() - startReal > gameLimit + kRealAllowance) {
            char why[128];
            std::snprintf(why, sizeof why, "stuck: no result within %.0f s of real time%s", gameLimit + kRealAllowance,
                          rt.framesHeld() ? " (a full-screen ad is still on screen)" : "");
            r.why = why;
            r.stuck = true;
            return r;
        }
        if (!step()) {
            r.why = "the window was closed";
            return r;
        }
        if (auto* pilot = pilotRef.get(); pilot && pilot->driving)
            if (auto* cam = rt.world().findFirst<VehicleCamera>(); cam && cam->isShownAndEnabled()) {
                ++r.drivenFrames;
                r.cameraInside += cam->insideCollider();
            }
    }
    r.completed = true;
    r.timeLeft = timer ? timer->timer : 0;
    r.timeUsed = startTime >= 0 ? startTime - r.timeLeft : rt.time().time - startScaled;
    r.coinsPicked = m->totalcollectedcoin;
    r.timeBonus = m->timereward;
    takeOffers(game_, out_);
    m = Manager::Instance.get();
    r.coinsPaid = m ? m->totalreward : 0;
    return r;
}

bool Autoplay::playLevels(int from, int to) {
    Runtime& rt = game_.runtime();
    int completed = 0;
    int coins = 0;
    long driven = 0, inside = 0;
    const double startTime = rt.time().time;
    acceptConsent(game_, out_);
    for (int level = from; level <= to; ++level) {
        int buildIndex = level + 3;
        rt.services().prefs().setInt(trailpark::keys::Selectlevel, buildIndex);
        if (auto err = game_.loadVia0(std::to_string(buildIndex))) {
            out_ << "level " << level << ": cannot load: " << *err << std::endl;
            continue;
        }
        LevelResult r = driveLevel(level);
        driven += r.drivenFrames;
        inside += r.cameraInside;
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
        if (r.stuck) {
            out_ << "autoplay: stuck on level " << level << std::endl;
            break;
        }
        // Let the completion panels come up, as a player would see them.
        for (int i = 0; i < 60 * 4; ++i)
            if (!step()) break;
        if (game_.windowClosed()) break;
    }
    int total = to - from + 1;
    out_ << "autoplay: " << completed << " of " << total << " levels completed, " << coins << " coins earned, "
         << rt.services().prefs().getInt(trailpark::keys::Coins) << " in the bank, " << long(rt.time().time - startTime)
         << " s of game time" << std::endl;
    out_ << "autoplay: the camera stood inside a collider in " << inside << " of " << driven << " frames driven" << std::endl;
    return completed == total;
}

}  // namespace tp::app
