#include "platform/Button.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace tp {

bool Button::click() {
    if (!pressable()) return false;
    onClick.Invoke();
    return true;
}

void Button::describe(TypeBuilder<Button>& t) {
    t.base<Widget>()
        .field("interactable", &Button::interactable)
        .field("label", &Button::label)
        .field("color", &Button::color)
        .field("onClick", &Button::onClick);
}

}  // namespace tp
