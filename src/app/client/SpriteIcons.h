#pragma once
#include <string>

#include <imgui.h>

namespace tp::client {

// The named pictures an Image's `sprite` can ask for, drawn as vector icons:
// coin, star, lock, pause, play, home, restart, settings, arrows, steering
// wheel, pedal, gift, check, close, sound, music, video, cart. Names match
// without case and by part ("btn_pause" draws the pause icon).
class SpriteIcons {
public:
    // False when the name is no icon we know; nothing is drawn then.
    static bool draw(ImDrawList& list, const std::string& sprite, ImVec2 min, ImVec2 max, ImU32 color);
};

}  // namespace tp::client
