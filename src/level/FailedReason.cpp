/*
 * Chooses one of three editable sentences by the manager's failReason at the moment the object is
 * shown, so the reason must be set before the panel opens.
 */
#include "level/FailedReason.h"

#include "level/Manager.h"

namespace trailpark {

void FailedReason::onShown() {
    auto* m = Manager::Instance.get();
    auto* text = label.get();
    if (!m || !text) return;
    const std::string& why = m->failReason;
    if (why == "fall") text->text = fellText;
    else if (why == "water") text->text = waterText;
    else if (why == "time") text->text = timeText;
}

void FailedReason::describe(tp::TypeBuilder<FailedReason>& t) {
    t.field("label", &FailedReason::label)
        .field("fellText", &FailedReason::fellText)
        .field("waterText", &FailedReason::waterText)
        .field("timeText", &FailedReason::timeText);
}

}  // namespace trailpark
