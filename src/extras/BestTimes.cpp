#include "extras/BestTimes.h"

#include "extras/ExtrasKeys.h"
#include "extras/GhostRecorder.h"
#include "extras/RunClock.h"
#include "level/Manager.h"
#include "level/Timer.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Runtime.h"

namespace trailpark {

namespace {
// An hour and more is no time anyone drives a course in; such a value was edited.
constexpr int kLongestMs = 3600 * 1000;
}  // namespace

std::optional<int> BestTimes::stored(tp::PreferencesStore& prefs, int level) {
    std::string key = extras::bestTimeKey(level);
    auto value = prefs.read(key);
    if (!value) return std::nullopt;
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
        manager->OnLevelComplete.AddListener([self] {
            if (auto* b = self.get()) b->LevelCompleted();
        });
    }
    showLabels(false);
}

void BestTimes::LevelCompleted() {
    if (level < 1 || level > extras::kLevelCount) return;
    auto* clock = findComponent<RunClock>();
    if (clock) clock->finish();
    auto& prefs = runtime().prefs();
    auto before = stored(prefs, level);
    int shown = 0;
    if (clock && clock->counts() && (!before || clock->milliseconds() < *before)) {
        shown = clock->milliseconds();
        prefs.setInt(extras::bestTimeKey(level), shown);
        written = true;
        beaten = before.has_value();
        if (auto* recorder = findComponent<GhostRecorder>()) recorder->save(level);
    } else if (before) {
        shown = *before;
    } else {
        return;
    }
    const tp::Words& words = runtime().words();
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
