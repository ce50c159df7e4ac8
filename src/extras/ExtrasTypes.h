#pragma once

namespace trailpark {

// The components beside the game's own: best times, ghosts, the goal
// pointer, graphics and controls choices.
void registerExtrasTypes();

}  // namespace trailpark
