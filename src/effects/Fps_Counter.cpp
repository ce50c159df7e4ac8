#include "effects/Fps_Counter.h"

#include <charconv>
#include <cmath>

#include "platform/Object.h"
#include "platform/ImmediateGui.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace trailpark {

namespace {

bool anotherCounterLives(const Fps_Counter& self) {
    for (auto* c : self.runtime().world().findAll<Fps_Counter>(true))
        if (c != &self) return true;
    return false;
}

// Shortest text that reads back as the same number: "60", "1e+30".
std::string numberText(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

void Fps_Counter::onCreate() {
    if (anotherCounterLives(*this)) {
        setEnabled(false);
        runtime().world().destroy(object());
        return;
    }
    runtime().services().system().targetFrameRate = kTargetFrameRate;
    runtime().world().keepAcrossLoads(object());
}

void Fps_Counter::onFrame() {
    const auto& time = runtime().time();
    // One step a frame: after a stall the display catches up over frames.
    if (time.time > nextActionTime) {
        fpstext2 = fpstext;
        nextActionTime += period;
    }
    // A frame that took no scaled time (the first one, a pause) says nothing
    // about the rate, and would make it infinite.
    if (time.deltaTime <= 0) return;
    deltaTime += (time.deltaTime - deltaTime) * kSmoothing;
    fpstext = numberText(std::ceil(1.0f / deltaTime));
}

void Fps_Counter::onOverlay() {
    // Pressing it does nothing.
    runtime().services().gui().Button({10, 10, 300, 100}, label(fpstext2), {kFontSize, kColor});
}

void Fps_Counter::describe(tp::TypeBuilder<Fps_Counter>& t) {
    t.state("fpstext", &Fps_Counter::fpstext)
        .state("fpstext2", &Fps_Counter::fpstext2)
        .state("deltaTime", &Fps_Counter::deltaTime)
        .state("nextActionTime", &Fps_Counter::nextActionTime)
        .field("period", &Fps_Counter::period);
}

}  // namespace trailpark
