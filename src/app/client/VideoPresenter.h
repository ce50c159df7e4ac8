#pragma once
#include <vector>

#include <imgui.h>

#include "input/UiLayout.h"

namespace tp {
class Runtime;
class VideoPlayer;
}  // namespace tp

namespace tp::client {

// Shows what the engine's VideoPlayers present. The game ships no video
// files: its one clip is the splash's short title animation, drawn from the
// player's progress through the clip (hills rolling past, a car crossing from
// left to right, a progress line) in a 16:9 frame under the splash's title.
// A player shows from its first Play, holds its last frame once it has ended
// and goes with its object.
class VideoPresenter {
public:
    struct Shown {
        const VideoPlayer* player;  // valid until the runtime runs again
        float progress;             // 0 .. 1 through the clip
    };
    static std::vector<Shown> collect(Runtime& runtime);
    static ScreenRect frameRect(int screenWidth, int screenHeight);
    // The car's x at a progress, in the frame's pixels from its left edge.
    static float carX(const ScreenRect& frame, float progress);

    static void draw(ImDrawList& list, Runtime& runtime, int screenWidth, int screenHeight);
    static void drawFrame(ImDrawList& list, const ScreenRect& frame, float progress);
};

}  // namespace tp::client
