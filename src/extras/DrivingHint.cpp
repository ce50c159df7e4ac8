/*
 * Builds one line of control help from the current bindings and decides, frame by frame, whether a
 * label shows it. A frame first passes the checks on level, play state and open panels, then
 * rewrites the text if the bindings have changed, then adds up the time in which the vehicle gets
 * throttle or steering. Once that time reaches kDrivenSeconds, done is set and later frames just
 * keep the label hidden.
 */
#include "extras/DrivingHint.h"

#include "level/Manager.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/physics/VehicleController.h"

namespace trailpark {

namespace {
// Joins the bound keys with a slash: W and Up give "W/Up". An empty slot adds neither name nor
// slash, and two empty slots give an empty string.
std::string keys(const ControlBindings& b, const char* action) {
    std::string out;
    for (auto slot : {ControlBindings::Key, ControlBindings::Key2})
        if (const auto& k = b.get(action, slot); !k.empty()) out += (out.empty() ? "" : "/") + k;
    return out;
}

std::string pad(const ControlBindings& b, const char* action) { return b.get(action, ControlBindings::Pad); }

// A missing control canvas does not stop the hint; one that exists but is hidden does. Panels
// likewise block only when present and visible.
bool driving(const Manager& m, tp::Runtime& rt) {
    auto* controls = m.controlCanvas.get();
    if (m.check || rt.time().timeScale == 0 || !m.Player || (controls && !controls->shownInTree())) return false;
    for (const auto* panel : {&m.pausedPanel, &m.objectivePanel, &m.victoryPanel, &m.defeatPanel, &m.completePanel,
                              &m.failedPanel, &m.presentPanel, &m.doublerewardPanel, &m.RevivePanel, &m.loading,
                              &m.GameAdPanel})
        if (auto* p = panel->get(); p && p->shownInTree()) return false;
    return true;
}
}  // namespace

std::string DrivingHint::text(const ControlBindings& b, const tp::Words& words) {
    // Escape is listed whatever the binding: P reads "P/Escape", and no binding leaves plain
    // "Escape".
    std::string pause = keys(b, "pause");
    return words.trf("Drive {throttle} · Reverse {reverse} · Steer {left} {right} · Brake {brake} · Pause {pause} · "
                     "Respawn {respawn} · Pad: stick and triggers drive, {pad_brake} brakes, {pad_pause} pauses, "
                     "{pad_respawn} respawns",
                     {{"throttle", keys(b, "throttle")},
                      {"reverse", keys(b, "reverse")},
                      {"left", keys(b, "steer_left")},
                      {"right", keys(b, "steer_right")},
                      {"brake", keys(b, "brake")},
                      {"pause", pause.empty() ? std::string("Escape") : pause + "/Escape"},
                      {"respawn", keys(b, "respawn")},
                      {"pad_brake", pad(b, "brake")},
                      {"pad_pause", pad(b, "pause")},
                      {"pad_respawn", pad(b, "respawn")}});
}

void DrivingHint::showLabel(bool on) {
    if (auto* l = label.get(); l && l->object().shownSelf() != on) l->object().setShown(on);
}

void DrivingHint::onFrame() {
    auto& rt = runtime();
    auto* m = Manager::Instance.get();
    if (!m || m->levelnumber != level || done || !driving(*m, rt)) {
        showLabel(false);
        return;
    }
    // The revision is remembered only when there is a label, so one that turns up later still gets
    // its text.
    if (auto* l = label.get(); l && revision_ != ControlBindings::revision()) {
        revision_ = ControlBindings::revision();
        l->text = text(ControlBindings::load(rt.services().prefs()), rt.services().words());
    }
    showLabel(true);
    auto* v = m->Player->findComponent<tp::VehicleController>();
    // Either sign of input counts, and the sum is kept through pauses, so two stretches of half a
    // second end the hint.
    if (v && (v->throttleInput != 0 || v->steerInput != 0)) drivenSeconds += rt.time().deltaTime;
    if (drivenSeconds >= kDrivenSeconds) {
        done = true;
        showLabel(false);
    }
}

void DrivingHint::describe(tp::TypeBuilder<DrivingHint>& t) {
    t.field("label", &DrivingHint::label)
        .field("level", &DrivingHint::level)
        .state("drivenSeconds", &DrivingHint::drivenSeconds)
        .state("done", &DrivingHint::done);
}

}  // namespace trailpark
