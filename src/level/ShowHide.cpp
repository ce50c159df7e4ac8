/*
 * Each method switches the shown state of the component's own object.
 */
#include "level/ShowHide.h"

#include "platform/Object.h"

namespace trailpark {

void ShowHide::Show() { object().setShown(true); }

void ShowHide::Hide() { object().setShown(false); }

}  // namespace trailpark
