#include "extras/BestTimes.h"

#include "extras/ExtrasKeys.h"
#include "extras/GhostRecorder.h"
#include "extras/RunClock.h"
#include "level/Manager.h"
#include "level/Timer.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"

namespace trailpark {

namespace {
// An hour and more is no time anyone drives a course in; such a value was edited.
constexpr int kLongestMs = 3600 * 1000;
}  // namespace

std::optional<int> BestTimes::stored(tp::PreferencesStore& prefs, int level) {
    std::string key = extras::bestTimeKey(level);
    auto value = prefs.read(key);
    if (!value) return std::nullopt;
    // A value stored under another type gives null here and counts as no record, just like one out
    // of range.
    const int32_t* ms = std::get_if<int32_t>(&*value);
    if (!ms || *ms <= 0 || *ms > kLongestMs) {
        tp::Log::warning(key + " holds no usable time: it is ignored and the next completion replaces it");
        return std::nullopt;
    }
    return *ms;
}

std::string BestTimes::format(int milliseconds) { return Timer::format(float(milliseconds) / 1000.0f); }

void BestTimes::onFirstFrame() {
    if (auto* manager = Manager::Instance.get()) {
        level = manager->levelnumber;
        // Onto the complete panel's card, so they stand with its rows wherever the card sits.
        if (auto* panel = manager->completePanel.get()) {
            tp::Object* card = panel->find("Card");
            for (tp::Text* label : {best.get(), newBest.get()})
                if (label) label->object().setParent(card ? card : panel);
        }
        auto self = ref<BestTimes>();
        manager->OnLevelComplete.addCall([self] {
            if (auto* b = self.get()) b->LevelCompleted();
        });
    }
    showLabels(false);
}

// A record whose ghost is missing or another run's (a kill between the two
// writes, a ghost never written) takes the ghost of a play of the same time.
static bool hasOwnGhost(tp::Runtime& rt, int level, int milliseconds) {
    if (rt.services().dataDir().empty()) return true;
    auto read = GhostTrack::load(GhostTrack::file(rt.services().dataDir(), level));
    return read.track && read.track->level == level && read.track->milliseconds == milliseconds;
}

void BestTimes::LevelCompleted() {
    if (level < 1 || level > extras::kLevelCount) return;
    auto* clock = findComponent<RunClock>();
    if (clock) clock->finish();
    auto& rt = runtime();
    auto before = stored(rt.services().prefs(), level);
    int shown = 0;
    const bool counts = clock && clock->counts();
    const int ms = counts ? clock->milliseconds() : 0;
    if (counts && (!before || ms < *before || (ms == *before && !hasOwnGhost(rt, level, ms)))) {
        shown = ms;
        written = true;
        beaten = before && ms < *before;
        // The ghost lands first, so that a record always has its own ghost.
        tp::PreferencesStore* prefs = &rt.services().prefs();
        auto storeTime = [prefs, key = extras::bestTimeKey(level), ms] { prefs->setInt(key, ms); };
        auto* recorder = findComponent<GhostRecorder>();
        if (!recorder || !recorder->save(level, storeTime)) storeTime();
    } else if (before) {
        shown = *before;
    } else {
        return;
    }
    const tp::Words& words = runtime().services().words();
    if (auto* t = best.get()) t->text = words.trf("best {time}", {{"time", format(shown)}});
    if (auto* t = newBest.get()) t->text = beaten ? words.tr("new best!") : "";
    showLabels(true);
}

void BestTimes::showLabels(bool on) {
    if (auto* t = best.get()) t->object().setShown(on);
    if (auto* t = newBest.get()) t->object().setShown(on && beaten);
}

void BestTimes::describe(tp::TypeBuilder<BestTimes>& t) {
    t.field("best", &BestTimes::best)
        .field("newBest", &BestTimes::newBest)
        .state("level", &BestTimes::level)
        .state("written", &BestTimes::written)
        .state("beaten", &BestTimes::beaten)
        .method("LevelCompleted", &BestTimes::LevelCompleted);
}

}  // namespace trailpark
