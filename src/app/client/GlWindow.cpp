/*
 * Opens an SDL window with a current OpenGL 3.3 core context, or returns an error text and no
 * window. Creation goes from SDL's video system to the window, the context and then the function
 * pointers, each step needing the one before it. The destructor undoes them in reverse and copes
 * with a half-built object, so a failed step can simply return.
 */
#include "app/client/GlWindow.h"

#include <SDL2/SDL.h>

#include "app/client/GlApi.h"

namespace tp::client {

GlWindow::Result GlWindow::create(Mode mode, int w, int h, const char* title) {
    Result r;
    // The constructor is private, so make_unique can't be used. Until the move into the result,
    // every early return destroys this object and frees what it has so far.
    std::unique_ptr<GlWindow> win(new GlWindow());
    win->mode_ = mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // SDL picks its driver during init, so the hint must come first; override priority lets it
        // win over an SDL_VIDEODRIVER environment variable.
        if (mode == Mode::Offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            r.error = std::string("video: ") + SDL_GetError();
            if (mode == Mode::Offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            return r;
        }
        win->ownsVideo_ = true;
    } else {
        SDL_InitSubSystem(SDL_INIT_VIDEO);  // balance the quit in the destructor
        win->ownsVideo_ = true;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= mode == Mode::Visible ? (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN) : SDL_WINDOW_HIDDEN;
    win->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win->window_) {
        r.error = std::string("window: ") + SDL_GetError();
        return r;
    }
    win->context_ = SDL_GL_CreateContext(win->window_);
    if (!win->context_) {
        r.error = std::string("OpenGL 3.3 context: ") + SDL_GetError();
        return r;
    }
    SDL_GL_MakeCurrent(win->window_, win->context_);
    if (const char* missing = loadGlApi()) {
        r.error = std::string("OpenGL entry point missing: ") + missing;
        return r;
    }
    if (mode == Mode::Visible) SDL_GL_SetSwapInterval(1);
    const GLubyte* name = glGetString(GL_RENDERER);
    // A std::string can't be built from null, so a missing name becomes an empty one.
    win->renderer_ = name ? reinterpret_cast<const char*>(name) : "";
    r.window = std::move(win);
    return r;
}

GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL counts its video users. The driver hint is dropped only once the last one has quit, so
    // that a later visible window can get a normal driver.
    if (mode_ == Mode::Offscreen && !SDL_WasInit(SDL_INIT_VIDEO)) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

void GlWindow::makeCurrent() const { SDL_GL_MakeCurrent(window_, context_); }
void GlWindow::swap() const { SDL_GL_SwapWindow(window_); }
void GlWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

void GlWindow::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
        // Read before the switch, while the window still has its windowed size and place.
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window_, 0);
    // Without a window manager (or with some) X keeps the full-screen size;
    // the window goes back to the size and place it had.
    if (windowedW_ > 0 && windowedH_ > 0) {
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
}

}  // namespace tp::client
