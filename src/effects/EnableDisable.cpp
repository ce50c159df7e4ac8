/*
 * Passes the shown and hidden callbacks on to the two events wired in the scene, firing an event
 * only when something listens to it.
 */
#include "effects/EnableDisable.h"

namespace trailpark {

void EnableDisable::onShown() {
    if (On_Enable.hasCallbacks()) On_Enable.fire();
}

void EnableDisable::onHidden() {
    if (On_Disable.hasCallbacks()) On_Disable.fire();
}

void EnableDisable::describe(tp::TypeBuilder<EnableDisable>& t) {
    t.field("On_Enable", &EnableDisable::On_Enable).field("On_Disable", &EnableDisable::On_Disable);
}

}  // namespace trailpark
