/*
 * Matches the level manager's failReason against three exact strings and writes the translated
 * sentence to the label; a new reason needs its own branch here, or the label keeps its old text.
 */
#include "level/FailedReason.h"

#include "level/Manager.h"
#include "platform/Runtime.h"
#include "platform/Services.h"

namespace trailpark {

void FailedReason::onShown() {
    auto* m = Manager::Instance.get();
    auto* text = label.get();
    // Without a manager or a label, nothing is written.
    if (!m || !text) return;
    const std::string& why = m->failReason;
    const tp::Words& words = runtime().services().words();
    if (why == "fall") text->text = words.tr(fellText);
    else if (why == "water") text->text = words.tr(waterText);
    else if (why == "time") text->text = words.tr(timeText);
}

void FailedReason::describe(tp::TypeBuilder<FailedReason>& t) {
    t.field("label", &FailedReason::label)
        .field("fellText", &FailedReason::fellText)
        .field("waterText", &FailedReason::waterText)
        .field("timeText", &FailedReason::timeText);
}

}  // namespace trailpark
