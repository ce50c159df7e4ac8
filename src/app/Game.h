#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Runtime.h"

namespace tp::analytics {
class AnalyticsSdk;
}

namespace tp::app {

struct GameOptions {
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir;  // empty: the user's data directory
    bool headless = true;
    int memoryMB = 0;               // 0: what the device reports
    bool offline = false;
    uint32_t seed = 1;
    std::string adNetwork;          // ad network settings text
    bool persistentStore = true;    // false: in-memory store (tests)
};

// Builds the runtime with every service and the game's types, the way each
// runner needs it. Capabilities that later modules bring hook in through
// the setup list, so the runners stay the same.
class Game {
public:
    explicit Game(GameOptions options);
    ~Game();

    Runtime& runtime() { return *runtime_; }
    const GameOptions& options() const { return options_; }

    // Starts the game as a player launching it: build index 0.
    std::optional<std::string> start();
    // The splash scene for one frame (so its survivors exist), then SCENE.
    std::optional<std::string> loadVia0(const std::string& scene);

    using Setup = std::function<void(Game&)>;
    static void addSetup(Setup s);

    static std::filesystem::path defaultAssetsDir();

    analytics::AnalyticsSdk& analytics() { return *analytics_; }

private:
    GameOptions options_;
    std::shared_ptr<analytics::AnalyticsSdk> analytics_;
    std::unique_ptr<Runtime> runtime_;
};

void registerAllTypes();

}  // namespace tp::app
