#pragma once
#include <optional>
#include <string>

namespace tp {
class Runtime;
}
namespace tp::analytics {
class AnalyticsSdk;
}

namespace tp::app {

// What a scenario drives: the game as a runner has put it together. The
// runner's Game is one; the scenario language needs nothing else of it.
class GameHost {
public:
    virtual ~GameHost() = default;
    virtual Runtime& runtime() = 0;
    // Build index 0, as a player launching the game.
    virtual std::optional<std::string> start() = 0;
    // The splash scene for one frame (so its survivors exist), then SCENE.
    virtual std::optional<std::string> loadVia0(const std::string& scene) = 0;
    virtual analytics::AnalyticsSdk& analytics() = 0;
};

}  // namespace tp::app
