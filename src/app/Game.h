#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "scenario/GameHost.h"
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
    std::string language;           // --lang; empty: the saved choice, then (in a window) the system's
    std::filesystem::path localeDir;  // empty: beside the executable, or the build tree's
};

// What the command line says for every runner; each runner then picks its
// clock (headless or not) and may put a fresh data directory in place.
GameOptions gameOptionsFrom(const CommandLine& cl);

// Builds the runtime with every service and the game's types, the way each
// runner needs it.
class Game : public GameHost {
public:
    explicit Game(GameOptions options);
    ~Game();

    Runtime& runtime() override { return *runtime_; }
    const GameOptions& options() const { return options_; }

    // Starts the game as a player launching it: build index 0.
    std::optional<std::string> start() override;
    // The splash scene for one frame (so its survivors exist), then SCENE.
    std::optional<std::string> loadVia0(const std::string& scene) override;

    // One frame as the runners play it: the runtime's own, or a whole turn of
    // the window (events, frame, picture) once a window drives the game.
    // False once that window is closed.
    bool frame();
    void driveFramesWith(std::function<bool()> turn) { turn_ = std::move(turn); }
    bool windowClosed() const { return closed_; }

    static std::filesystem::path defaultAssetsDir();

    analytics::AnalyticsSdk& analytics() override { return *analytics_; }

    // Why what this run earned is not all on disk, naming the path (the store
    // could not be opened, the data folder is read-only, writes are still held
    // after a last try); none when everything was kept.
    std::optional<std::string> progressNotKept();

private:
    void chooseLanguage();
    std::unique_ptr<PreferencesStore> openStore(const std::filesystem::path& dir);

    std::optional<std::string> notKept_;
    bool readOnly_ = false;
    GameOptions options_;
    std::shared_ptr<analytics::AnalyticsSdk> analytics_;
    std::unique_ptr<Runtime> runtime_;
    std::function<bool()> turn_;
    bool closed_ = false;
};

void registerAllTypes();

}  // namespace tp::app
