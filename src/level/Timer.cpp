/*
 * Runs a level's countdown and, once it is used up, a timed revive offer. DisplayTime, called from
 * onFrame, starts Revive once through the onetime latch; Revive launches the CountDown sequence,
 * which reaches RevivePlayer through the ad's callback. NoThanks takes the other way out and
 * leaves the panels to NoThanksDelay. These steps share the panels and the offer's seconds, which
 * the Manager holds.
 */
#include "level/Timer.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "game/Ports.h"
#include "level/Manager.h"
#include "platform/Object.h"
#include "platform/Runtime.h"

namespace trailpark {

tp::Ref<Timer> Timer::instance;

namespace {

// The vehicle in play: after a trial that is the trial vehicle, not the first,
// hidden one that Player::Instance still names.
void freezeVehicle(bool kinematic) {
    if (auto* m = Manager::Instance.get()) m->freezePlayer(kinematic);
}

}  // namespace

void Timer::onCreate() { instance = ref<Timer>(); }

// A countdown set from outside (scene data, a scenario) may hold any float:
// the label stops at 9999:59 rather than convert a number no int can hold.
std::string Timer::format(float seconds) {
    constexpr double kMaxShown = 9999 * 60 + 59;
    double t = seconds;
    // Written as a negation so that NaN becomes 0 too; both limits must come before the
    // conversions to int.
    if (!(t >= 0)) t = 0;
    if (t > kMaxShown) t = kMaxShown;
    int minutes = int(std::floor(t / 60));
    int secs = int(std::floor(std::fmod(t, 60.0)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", minutes, secs);
    return buf;
}

void Timer::DisplayTime() {
    float t = timer;
    if (t > 0) {
        t -= runtime().time().deltaTime;
        // A running countdown that lands exactly on zero has run out too; only
        // one that starts at zero stands still.
        if (t == 0) t = -std::numeric_limits<float>::min();
        timer = t;
    }
    // The timer stays negative after running out, so this branch is taken on each call until
    // RevivePlayer refills it. The latch keeps the offer from starting again, and the label keeps
    // its last text.
    if (t < 0) {
        if (!onetime) {
            freezeVehicle(true);
            Revive();
            onetime = true;
        }
        return;
    }
    if (auto* label = timerTxt.get()) label->text = format(t);
}

void Timer::Revive() {
    if (auto* m = Manager::Instance.get()) {
        m->countdowntime = 5;
        m->failReason = "time";
    }
    startSequence(CountDown());
}

tp::Routine Timer::CountDown() {
    if (auto* m = Manager::Instance.get()) {
        show(m->defeatPanel, true);
        show(m->RevivePanel, false);
    }
    // The defeat panel stays for 1.5 s, then steps of 0.6 s show 5, 4, 3, 2, 1, so the ad is
    // requested about 4.5 scaled seconds after running out.
    co_await tp::WaitScaled{1.5};
    if (auto* m = Manager::Instance.get()) {
        show(m->defeatPanel, false);
        show(m->RevivePanel, true);
    }
    while (true) {
        auto* m = Manager::Instance.get();
        if (!m || m->countdowntime <= 0) break;
        if (auto* label = m->countdownText.get()) label->text = std::to_string(m->countdowntime);
        co_await tp::WaitScaled{0.6};
        // Looked up again because the manager may have gone during the wait.
        m = Manager::Instance.get();
        if (!m) break;
        m->countdowntime -= 1;
        // NoThanks does not stop this sequence: it goes on counting, and the flag is what holds
        // the ad back.
        if (m->countdowntime <= 0 && !nothanks) 
            ads().showRewardedInterstitial("revive", [] {
                if (auto* t = Timer::instance.get()) t->RevivePlayer();
            });
    }
}

void Timer::NoThanks() {
    nothanks = true;
    auto* m = Manager::Instance.get();
    if (m)
        if (auto* countdown = m->findComponent<Timer>()) countdown->setEnabled(false);
    ads().showInterstitial();
    if (m) {
        show(m->RevivePanel, false);
        m->countdowntime = 5;
        m->reportLevelEnd("failed");
    }
    // Starts even if this timer was just disabled: startSequence asks only for a component not
    // destroyed, on a shown object.
    startSequence(NoThanksDelay());
}

tp::Routine Timer::NoThanksDelay() {
    if (auto* m = Manager::Instance.get()) {
        show(m->failedPanel, false);
        show(m->defeatPanel, true);
    }
    co_await tp::WaitScaled{3.5};
    if (auto* m = Manager::Instance.get()) {
        show(m->failedPanel, true);
        show(m->defeatPanel, false);
    }
}

void Timer::RevivePlayer() {
    if (auto* m = Manager::Instance.get()) {
        show(m->RevivePanel, false);
        m->reviveUsed();
    }
    // Both resets matter: a timer still below zero would run out again at once, and a latch still
    // set would let the next run-out pass without a freeze or an offer.
    onetime = false;
    timer = 120;
    freezeVehicle(false);
}

void Timer::describe(tp::TypeBuilder<Timer>& t) {
    t.field("timerTxt", &Timer::timerTxt)
        .field("timer", &Timer::timer)
        .state("onetime", &Timer::onetime)
        .state("nothanks", &Timer::nothanks)
        .staticState("instance", &Timer::instance)
        .method("DisplayTime", &Timer::DisplayTime)
        .method("Revive", &Timer::Revive)
        .method("NoThanks", &Timer::NoThanks)
        .method("RevivePlayer", &Timer::RevivePlayer)
        .method("CountDown", &Timer::CountDown)
        .method("NoThanksDelay", &Timer::NoThanksDelay);
}

}  // namespace trailpark
