/*
 * Fires onClick only while the button is pressable and returns whether it did, so false means that
 * no listener was called.
 */
#include "platform/Button.h"

#include <algorithm>

#include "platform/Object.h"

namespace tp {

bool Button::click() {
    if (!pressable()) return false;
    onClick.fire();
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
