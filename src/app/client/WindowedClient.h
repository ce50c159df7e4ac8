#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FrameStats.h"
#include "app/client/FrameRenderer.h"
#include "app/client/GlWindow.h"
#include "app/client/UiInput.h"
#include "platform/PictureBudget.h"

union SDL_Event;
struct _SDL_GameController;

namespace tp::app {
class Game;
}

namespace tp::client {

class OpenAlAudio;

// Absent or 0: the 3D scene's resolution follows the frame times; 100: it
// stays at the window's.
inline constexpr const char* kRenderScaleKey = "RenderScale";

// The game in a window: each turn reads SDL's events (keyboard, mouse, touch,
// gamepads, window changes), runs one runtime frame, draws it and shows it.
// The runtime never calls the client; the client reads it after each frame.
class WindowedClient {
public:
    struct Options {
        GlWindow::Mode mode = GlWindow::Mode::Visible;
        int width = 1280, height = 720;
        std::string fontsDir = FrameRenderer::defaultFontsDir();
        bool sound = true;
        // The window's picture budget: the 3D scene's resolution and quality
        // steps follow the measured frame times (off: the whole picture always,
        // as tests and screenshots want it).
        bool adaptPicture = false;
        bool adaptScale = true;  // with adaptPicture: the resolution may change
    };
    struct Created {
        std::unique_ptr<WindowedClient> client;
        std::string error;
    };
    static Created create(app::Game& game, const Options& options);
    ~WindowedClient();

    // One turn of the loop; false once the player has quit.
    bool step();
    int run();

    // Handles one event as the loop would (tests push real events instead).
    void handle(const SDL_Event& event);
    // Writes the last drawn frame; the F12 key does this into the pictures folder.
    std::optional<std::string> screenshot(const std::filesystem::path& file) const;
    std::optional<std::filesystem::path> lastScreenshot() const { return lastScreenshot_; }

    GlWindow& window() { return *window_; }
    FrameRenderer& renderer() { return *renderer_; }
    UiInput& input() { return input_; }
    // Every turn's time from its start to the picture shown (not the wait for the next).
    const app::FrameStats& frameStats() const { return stats_; }
    app::FrameStats& frameStats() { return stats_; }
    bool focused() const { return focused_; }
    const PictureBudget& pictureBudget() const { return budget_; }

private:
    WindowedClient(app::Game& game) : game_(game) {}
    void syncScreenSize();
    // Another window took the focus, or gave it back: play pauses (as Esc
    // would, unless the settings say not to) and the sound ducks; menus stay.
    void setFocus(bool focused);
    // Minimised or hidden, or shown again: the app's pause for the game.
    void setShown(bool shown);
    glm::vec2 toPixels(int x, int y) const;
    void pollAnalog();
    void toggleFullscreen();
    void keyEvent(const SDL_Event& e);
    void openControllers();
    void openController(int deviceIndex);
    std::vector<_SDL_GameController*>::iterator findPad(int instanceId);
    void pace(double frameStart);
    // After each turn: its times into the stats and the picture budget.
    void measure(double start, double played, double drawn, double shown);
    void budgetRules();

    app::Game& game_;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<FrameRenderer> renderer_;
    OpenAlAudio* audio_ = nullptr;  // owned by the runtime when installed
    UiInput input_;
    std::vector<_SDL_GameController*> pads_;
    bool quit_ = false;
    bool focused_ = true;
    bool shown_ = true;
    // The sound while another window has the focus: still there, out of the way.
    static constexpr float kDuckedGain = 0.3f;
    bool screenshotWanted_ = false;
    std::optional<std::filesystem::path> lastScreenshot_;
    app::FrameStats stats_;
    uint64_t scenesLoaded_ = 0;
    bool adaptPicture_ = false, adaptScale_ = true, softwareGl_ = false;
    PictureBudget budget_;
    double firstTurn_ = -1;  // seconds, on the performance counter
    bool shownOnce_ = false;
};

// True when a window can be opened: an X11 or Wayland display is named.
bool displayAvailable();
// `trailpark` with no run mode: the game in a window from the splash scene.
int runWindowed(const app::CommandLine& options);

}  // namespace tp::client
