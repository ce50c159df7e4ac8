#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace tp::client {

// An SDL window with an OpenGL 3.3 core context. Offscreen windows are never
// shown: they use SDL's offscreen video driver (EGL, no display needed) when
// SDL's video is not up yet, else a hidden window of the running driver.
class GlWindow {
public:
    enum class Mode { Visible, Offscreen };
    struct Result {
        std::unique_ptr<GlWindow> window;
        std::string error;
    };
    static Result create(Mode mode, int width, int height, const char* title = "Trailpark");
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    void makeCurrent() const;
    void swap() const;
    void drawableSize(int& w, int& h) const;
    void toggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    Mode mode() const { return mode_; }
    const std::string& renderer() const { return renderer_; }

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    Mode mode_ = Mode::Visible;
    bool fullscreen_ = false;
    int windowedW_ = 0, windowedH_ = 0, windowedX_ = 0, windowedY_ = 0;
    bool ownsVideo_ = false;
    std::string renderer_;
};

}  // namespace tp::client
