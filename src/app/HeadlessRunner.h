#pragma once
#include "app/CommandLine.h"

namespace tp::app {

// The runs without a window: scenario files and the autoplay.
int runScript(const CommandLine& cl);
int runAutoplay(const CommandLine& cl);

}  // namespace tp::app
