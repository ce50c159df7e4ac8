#pragma once

namespace tp::app {

// The scenario commands for the screen and the player's keys and pads:
// `screen W H`, `key NAME [SECONDS]`, `pad BUTTON [SECONDS]`, and the checks
// `expect-layout` (nothing cut off, overlapping or left uncovered at this
// screen size) and `expect-focus PATH|none`.
void registerInputCommands();

}  // namespace tp::app
