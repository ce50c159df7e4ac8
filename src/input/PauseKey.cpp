/*
 * Looks through the world's buttons afresh for the one that pauses and clicks it, so no button is
 * remembered between presses.
 */
#include "input/PauseKey.h"

#include <string>

#include "platform/TextCase.h"
#include "platform/Button.h"
#include "platform/Runtime.h"
#include "platform/World.h"

namespace tp::app {

Button* PauseKey::findPauseButton(Runtime& rt) {
    auto buttons = rt.world().findAll<Button>();
    for (auto* b : buttons)
        if (b->pressable())
            for (const auto& call : b->onClick.persistent)
                if (call.method == "Pause") return b;
    for (auto* b : buttons) {
        if (!b->pressable()) continue;
        // The label must be exactly "pause", the object's name need only contain it.
        if (lowercase(b->label) == "pause" || lowercase(b->object().name).find("pause") != std::string::npos) return b;
    }
    return nullptr;
}

bool PauseKey::press(Runtime& rt) {
    auto* b = findPauseButton(rt);
    return b && b->click();
}

}  // namespace tp::app
