/*
 * Reads the player's stored quality and frame counter choices and applies them on the component's
 * first frame. Each choice is -1, 0 or 1, where -1 means none was made and leaves the level as it
 * stands. The apply methods are static and take the choice as an argument, so they work without an
 * instance of the component.
 */
#include "extras/GraphicsChoice.h"

#include "effects/Fps_Counter.h"
#include "extras/ExtrasKeys.h"
#include "level/Manager.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace trailpark {

namespace {
constexpr int kMemoryThresholdMB = 6000;

// An unknown stored number reads as no choice, so an edited key cannot break a level.
int readChoice(tp::PreferencesStore& prefs, const char* key) {
    int v = prefs.getInt(key, -1);
    return v == 0 || v == 1 ? v : -1;
}
}  // namespace

GraphicsChoice::Quality GraphicsChoice::quality(tp::PreferencesStore& prefs) {
    // The cast works because readChoice gives only -1, 0 or 1, the values of the enum; Counter
    // relies on the same.
    return Quality(readChoice(prefs, extras::kGraphicsKey));
}

GraphicsChoice::Counter GraphicsChoice::counter(tp::PreferencesStore& prefs) {
    return Counter(readChoice(prefs, extras::kFrameCounterKey));
}

std::string GraphicsChoice::memoryRule(int memoryMB) {
    if (memoryMB == kMemoryThresholdMB) return "standard";
    return memoryMB < kMemoryThresholdMB ? "low" : "high";
}

void GraphicsChoice::applyQuality(tp::Runtime& rt, Quality choice) {
    if (choice == Auto) return;
    bool high = choice == High;
    // Without a Manager the level's objects are left alone, but the quality settings below are
    // still set.
    if (auto* m = Manager::Instance.get()) {
        for (auto* weather : {&m->rain, &m->snow, &m->raintimeline, &m->snowtimeline}) show(*weather, high);
        show(m->MemoryProps, high);
        // The two lights swap: baked for low, realtime for high, one of them in either case.
        show(m->BakedLight, !high);
        show(m->RealtimeLight, high);
    }
    auto& q = rt.services().system().quality;
    q.level = high ? 3 : 0;
    q.textureLimit = high ? 0 : 2;
    q.particleRayBudget = high ? 64 : 32;
    q.shadows = high ? 2 : 0;
}

void GraphicsChoice::applyCounter(tp::Runtime& rt, Counter c) {
    if (c == AsLevel) return;
    auto counters = rt.world().findAll<Fps_Counter>(true);
    if (c == CounterOff) {
        for (auto* fps : counters) rt.world().destroy(fps->object());
        return;
    }
    // A level may carry its counter hidden: ON shows it.
    for (auto* fps : counters) {
        fps->object().setShown(true);
        fps->setEnabled(true);
    }
    // Created only when the level has none, so a repeated call adds no second counter.
    if (counters.empty()) rt.world().createObject("FpsCounter").attach<Fps_Counter>();
}

void GraphicsChoice::onFirstFrame() {
    auto& rt = runtime();
    Quality q = quality(rt.services().prefs());
    applyQuality(rt, q);
    // Records Auto as well; applyQuality is static and cannot set this itself.
    applied = q;
    applyCounter(rt, counter(rt.services().prefs()));
}

void GraphicsChoice::describe(tp::TypeBuilder<GraphicsChoice>& t) { t.state("applied", &GraphicsChoice::applied); }

}  // namespace trailpark
