#include "effects/EnableDisable.h"

namespace trailpark {

void EnableDisable::OnEnable() {
    if (On_Enable.hasCallbacks()) On_Enable.Invoke();
}

void EnableDisable::OnDisable() {
    if (On_Disable.hasCallbacks()) On_Disable.Invoke();
}

void EnableDisable::describe(tp::TypeBuilder<EnableDisable>& t) {
    t.field("On_Enable", &EnableDisable::On_Enable).field("On_Disable", &EnableDisable::On_Disable);
}

}  // namespace trailpark
