#pragma once

namespace tp {
class Runtime;
}

namespace trailpark {

// Synthesises the game's music, effects and engine hum and puts them in the
// runtime's clip library; scene data names clips, so call this before any
// scene loads.
void registerGameClips(tp::Runtime& runtime);

}  // namespace trailpark
