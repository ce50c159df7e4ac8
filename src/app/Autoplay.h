#pragma once
#include <ostream>

#include "app/Game.h"

namespace tp::app {

// Plays levels as a player would, with the autopilot at the wheel: closes the
// objective panel, skips what can be skipped, drives to the parking point and
// reads the result off the level manager.
class Autoplay {
public:
    Autoplay(Game& game, std::ostream& out) : game_(game), out_(out) {}

    // Direct mode: for each level, store its build index in "Selectlevel",
    // load it, drive it, press next. True when every level was completed.
    bool playLevels(int from, int to);

    struct LevelResult {
        int level = 0;
        bool completed = false;
        double timeUsed = 0;  // seconds of the countdown
        float timeLeft = 0;
        int coinsPicked = 0;
        int coinsPaid = 0;
        int timeBonus = 0;
        std::string why;  // when not completed
        bool stuck = false;  // nothing happened within the real-time bound
        // Frames driven, and of them those with the vehicle camera inside a
        // solid body or a prop (it should never be).
        long drivenFrames = 0, cameraInside = 0;
    };
    // Drives the loaded level until it is completed, failed or stuck.
    LevelResult driveLevel(int level);

private:
    bool step();  // false once the window is closed
    Game& game_;
    std::ostream& out_;
};

}  // namespace tp::app
