/*
 * Puts the stored best times on the level buttons of the selection grid, once on the first frame
 * and again on each call of Refresh. The label is found by name under its button, so later calls
 * reuse it.
 */
#include "extras/LevelGridTimes.h"

#include "extras/BestTimes.h"
#include "extras/ExtrasKeys.h"
#include "frontend/LevelSelection.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace trailpark {

void LevelGridTimes::onFirstFrame() { Refresh(); }

void LevelGridTimes::Refresh() {
    auto& rt = runtime();
    auto* grid = rt.world().findFirst<LevelSelection>(true);
    if (!grid) return;
    // Stops at the shorter of the two: the grid's buttons or the game's levels.
    for (size_t p = 0; p < grid->levels.size() && p < size_t(extras::kLevelCount); ++p) {
        auto* button = grid->levels[p].get();
        if (!button) continue;
        tp::Object* holder = button->find(kLabelName);
        if (!holder) {
            holder = &rt.world().createObject(kLabelName, button);
            auto& t = holder->attach<tp::Text>();
            t.anchor = {0.5f, 0.0f};
            t.pos = {0, 34};
            t.size = {170, 44};
            // Layout and font size are set only on creation; a label that already exists keeps its
            // own.
            t.fontSize = fontSize;
            t.color = {1, 0.86f, 0.35f, 1};
        }
        // Buttons count from 0, levels from 1: button 0 shows level 1.
        auto best = BestTimes::stored(rt.services().prefs(), int(p) + 1);
        // Written even without a record, so an outdated time is cleared.
        if (auto* t = holder->findComponent<tp::Text>()) t->text = best ? BestTimes::format(*best) : "";
    }
}

void LevelGridTimes::describe(tp::TypeBuilder<LevelGridTimes>& t) {
    t.field("fontSize", &LevelGridTimes::fontSize).method("Refresh", &LevelGridTimes::Refresh);
}

}  // namespace trailpark
