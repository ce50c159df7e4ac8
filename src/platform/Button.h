#pragma once
#include "platform/EditorEvent.h"
#include "platform/Widget.h"

namespace tp {

class Button : public Widget {
public:
    bool interactable = true;
    std::string label;
    Color color{0.2f, 0.55f, 0.95f, 1};
    EditorEvent onClick;

    // Whether a player could press it now: shown and interactable.
    bool pressable() const { return interactable && isShownAndEnabled(); }
    // A press by the player: only when pressable.
    bool click();

    static void describe(TypeBuilder<Button>& t);
};

}  // namespace tp
