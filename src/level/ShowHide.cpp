#include "level/ShowHide.h"

#include "platform/GameObject.h"

namespace trailpark {

void ShowHide::Show() { gameObject().SetActive(true); }

void ShowHide::Hide() { gameObject().SetActive(false); }

}  // namespace trailpark
