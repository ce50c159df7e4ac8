#pragma once
#include <ostream>

#include "app/CommandLine.h"

namespace tp::app {

class Game;

// The runs without a window: scenario files and the autoplay.
int runScript(const CommandLine& cl);
int runAutoplay(const CommandLine& cl);
// The autoplay on a game already made (the window's too): --levels straight
// into the levels, else through the menus. True when every level was completed.
bool runAutoplayIn(Game& game, const CommandLine& cl, std::ostream& out);

// Exit status 3 for a run whose progress could not all be kept.
constexpr int kProgressNotKept = 3;
// `status`, unless the game's progress could not all be kept: then one line
// on `out` says why, naming the path, and the run exits kProgressNotKept.
int statusWithProgressKept(Game& game, int status, std::ostream& out);

}  // namespace tp::app
