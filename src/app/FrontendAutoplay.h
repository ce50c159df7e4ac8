#pragma once
#include <ostream>
#include <string>

#include "app/Game.h"

namespace tp::app {

// Plays the whole game as a player would from a fresh install: accepts the
// consent, goes through the main menu and level selection, buys what it can
// afford in the garage, drives each level with the autopilot, and follows
// next or the garage wherever the level sends it. One line per screen change
// and per level; done after the sixteenth level. From a data directory with
// progress it plays the levels from the newest open one on.
class FrontendAutoplay {
public:
    FrontendAutoplay(Game& game, std::ostream& out) : game_(game), out_(out) {}
    bool run();

private:
    bool handleSplash();
    bool handleMainMenu();
    bool handleLevelSelection();
    bool handleGarage();
    bool handleLevel();
    // Runs frames until the active scene is another one; false after `limit` s.
    bool waitSceneChange(const std::string& from, double limit);
    bool clickWhenShown(const std::string& path, double limit);
    bool frames(int n);  // false once the window is closed

    Game& game_;
    std::ostream& out_;
    int levelsCompleted_ = 0;
    int lastLevel_ = 0;
    int firstLevel_ = 0;     // the first level the run chose or found itself in
    bool finished_ = false;  // the sixteenth level was completed
    long drivenFrames_ = 0, cameraInside_ = 0;
};

}  // namespace tp::app
