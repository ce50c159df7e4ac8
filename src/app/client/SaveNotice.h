#pragma once
#include <imgui.h>

#include <optional>
#include <string>

namespace tp {
class Runtime;
}

namespace tp::client {

class UiRenderer;

// A strip at the top of the window while the store holds writes it could not
// save (a full disk): the player knows progress is not on disk yet. Play goes
// on; the strip goes once the store has saved them.
class SaveNotice {
public:
    static std::optional<std::string> text(Runtime& rt);
    static void draw(ImDrawList& list, const UiRenderer& ui, Runtime& rt, int screenWidth, int screenHeight);
    // The same strip with another message (a screenshot that could not be saved).
    static void drawStrip(ImDrawList& list, const UiRenderer& ui, const std::string& message, int screenWidth,
                          int screenHeight);
};

}  // namespace tp::client
