/*
 * Runs the game in an SDL window: a turn drains SDL's events into the game's input, advances the
 * runtime by one frame, draws and swaps, then records the times and sleeps off what is left.
 * Creation opens the window before the renderer and hooks callbacks into the runtime, which the
 * destructor takes out again, so the game must outlive the client. The screen size in the
 * runtime's system service is shared state: touch and mouse positions, layout and drawing go by
 * it, and it is refreshed on resize and after the runtime's frame. Measured times feed a picture
 * budget, whose choice goes back to the renderer for later frames.
 */
#include "app/client/WindowedClient.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <SDL2/SDL.h>
#include <sys/resource.h>

#include "app/Game.h"
#include "app/client/GlApi.h"
#include "extras/ExtrasKeys.h"
#include "extras/GraphicsChoice.h"
#include "app/HeadlessRunner.h"
#include "input/PauseKey.h"
#include "input/MenuNavigator.h"
#include "input/PlayerInput.h"
#include "app/UserDirectories.h"
#include "input/VehicleInput.h"
#include "app/client/PngFile.h"
#include "app/client/OpenAlAudio.h"
#include "platform/AudioSource.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/TempDir.h"
#include "platform/World.h"

namespace tp::client {

namespace {
// The runtime starts on a silent device; setAudio hands OpenAL the clips
// registered by then, the global pause and the sources already playing.
OpenAlAudio* installAudio(Runtime& rt) {
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. From then on
    // the runtime owns the device and the caller only borrows it.
    auto device = std::make_unique<OpenAlAudio>();
    OpenAlAudio* raw = device.get();
    tp::switchAudioDevice(rt, std::move(device));
    return raw;
}

// SDL's finger ids are 64 bits wide. The low 30 bits always fit a non-negative int, and the same
// finger maps to the same id for its press, moves and release: 0x40000005 becomes 5.
int pointerId(SDL_FingerID id) { return int(id & 0x3fffffff); }

// The counter starts at an arbitrary point, so only the difference between two of these values
// means anything.
double seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// Taken while the program's statics are made, before main: the nearest this
// process can see of its own launch.
const auto kLaunched = std::chrono::steady_clock::now();
}  // namespace

bool displayAvailable() {
    // A variable that is set but empty counts as absent.
    auto set = [](const char* v) { return v && *v; };
    return set(std::getenv("DISPLAY")) || set(std::getenv("WAYLAND_DISPLAY"));
}

// On failure the result holds an error and no client. The half-built client is then destroyed on
// return, so the destructor has to cope with a missing window or renderer.
WindowedClient::Created WindowedClient::create(app::Game& game, const Options& o) {
    Created r;
    // The constructor is private, which make_unique could not reach.
    std::unique_ptr<WindowedClient> c(new WindowedClient(game));
    // Touch is handled as touch; SDL would otherwise also send each tap as a click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse direction is off too, or a mouse click would also arrive as a finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    auto made = GlWindow::create(o.mode, o.width, o.height);
    if (!made.window) {
        r.error = made.error;
        return r;
    }
    // The window and its GL context must exist before the renderer is initialised and before the
    // driver's name can be asked for.
    c->window_ = std::move(made.window);
    c->renderer_ = std::make_unique<FrameRenderer>();
    if (auto e = c->renderer_->init(o.fontsDir)) {
        r.error = *e;
        return r;
    }
    c->adaptPicture_ = o.adaptPicture;
    c->adaptScale_ = o.adaptScale;
    if (FrameRenderer::softwareRenderer(c->window_->renderer())) {
        c->softwareGl_ = true;
        c->renderer_->allowMultisampling(false);
        Log::info("software OpenGL (" + c->window_->renderer() + "): the edge filter in place of multisampling");
    }
    // Without gamepad support the game still runs, so a failure here is not an error. Pads plugged
    // in later arrive as device events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) c->openControllers();
    if (o.sound) c->audio_ = installAudio(game.runtime());
    Runtime& rt = game.runtime();
    rt.services().system().linkOpener = [](const std::string& url) {
        // SDL hands the link to the platform's opener as one argument, no shell.
        if (SDL_OpenURL(url.c_str()) != 0) Log::warning(std::string("could not open link: ") + SDL_GetError());
    };
    // Both callbacks hold a plain pointer to the client. It stays good when the unique_ptr is
    // moved into the result, because the object itself does not move. The screenshot callback only
    // sets a flag, so the picture is taken by step once a whole frame has been drawn.
    if (auto* input = app::PlayerInput::of(rt)) {
        WindowedClient* self = c.get();
        input->onFullscreen = [self] { self->toggleFullscreen(); };
        input->onScreenshot = [self] { self->screenshotWanted_ = true; };
    }
    // The game knows the real drawing size before its first frame is laid out.
    c->syncScreenSize();
    r.client = std::move(c);
    return r;
}

WindowedClient::~WindowedClient() {
    // The pads are closed while their subsystem is still up; quitting it first would leave the
    // handles dangling.
    for (auto* p : pads_) SDL_GameControllerClose(p);
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    game_.runtime().services().system().linkOpener = nullptr;
    // The game lives on after the client, so callbacks pointing at it must go. Held keys are let
    // go because their release events will no longer be delivered.
    if (auto* input = app::PlayerInput::of(game_.runtime())) {
        input->onFullscreen = nullptr;
        input->onScreenshot = nullptr;
        input->releaseAll();
    }
    // GL objects can only be deleted while their context is current, so the renderer goes first
    // and the window, which owns the context, last.
    if (window_) window_->makeCurrent();
    renderer_.reset();
    window_.reset();
}

void WindowedClient::openControllers() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

void WindowedClient::openController(int deviceIndex) {
    // SDL also reports the pads present at start-up as added; a pad listed
    // twice would count its stick twice.
    if (!SDL_IsGameController(deviceIndex) || findPad(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != pads_.end()) return;
    // Only pads that SDL could open are listed, so each entry is an open handle that has to be
    // closed exactly once, on removal or in the destructor.
    if (auto* p = SDL_GameControllerOpen(deviceIndex)) pads_.push_back(p);
}

// Gives end() when no listed pad has this instance id, which both callers test for.
std::vector<_SDL_GameController*>::iterator WindowedClient::findPad(int instanceId) {
    return std::find_if(pads_.begin(), pads_.end(),
                        [&](auto* p) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == instanceId; });
}

void WindowedClient::syncScreenSize() {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    auto& sys = game_.runtime().services().system();
    // A drawable without width or height leaves the last size standing, so the game is not laid
    // out for zero pixels.
    if (w > 0 && h > 0) {
        // The game lays out for the size the frame is drawn at.
        glm::ivec2 drawn = renderer_->drawingSize(w, h);
        sys.screenWidth = drawn.x;
        sys.screenHeight = drawn.y;
    }
}

void WindowedClient::setFocus(bool focused) {
    // A repeated event changes nothing; otherwise a second loss of focus would run the pause logic
    // again.
    if (focused == focused_) return;
    focused_ = focused;
    Runtime& rt = game_.runtime();
    if (audio_) audio_->setGain(focused ? 1.0f : kDuckedGain);
    if (focused) return;  // the pause panel stays up until the player resumes
    // Once the focus is gone the releases go to another window, so keys and pointers held now
    // would stay down. This comes before the preference is read, so it happens even when the
    // player has switched off pausing.
    if (auto* input = app::PlayerInput::of(rt)) input->releaseAll();
    input_.cancelAll(rt);
    if (!trailpark::extras::focusPauseOn(rt.services().prefs())) return;
    // Only play has a pause button; a panel already in front stays as it is.
    if (!app::MenuNavigator::layerInFront(app::MenuNavigator::layoutNow(rt))) app::PauseKey::press(rt);
}

void WindowedClient::setShown(bool shown) {
    // One change can bring several events, such as minimised and hidden, and the game should hear
    // of it once.
    if (shown == shown_) return;
    shown_ = shown;
    game_.runtime().notifyAppPause(!shown);
}

glm::vec2 WindowedClient::toPixels(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->sdl(), &ww, &wh);
    // Window points to the frame's pixels: the drawable's, or fewer when the
    // frame is drawn at the drawing limit.
    const auto& sys = game_.runtime().services().system();
    // With a window 1280 points wide and a frame of 1920 pixels the factor is 1.5, so a click at x
    // 100 lands on pixel 150. A window size of 0 gives the factor 1 instead of a division by zero.
    float sx = ww > 0 ? float(sys.screenWidth) / float(ww) : 1.0f, sy = wh > 0 ? float(sys.screenHeight) / float(wh) : 1.0f;
    return {float(x) * sx, float(y) * sy};
}

void WindowedClient::handle(const SDL_Event& e) {
    Runtime& rt = game_.runtime();
    int w = rt.services().system().screenWidth, h = rt.services().system().screenHeight;
    auto* input = app::PlayerInput::of(rt);
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL can send both events for one resize. Syncing twice does no harm, since it
                // only writes the current size again.
                case SDL_WINDOWEVENT_RESIZED: syncScreenSize(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: setFocus(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: setFocus(true); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: setShown(false); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: setShown(true); break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: setShown(false); break;
        case SDL_APP_DIDENTERFOREGROUND: setShown(true); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: keyEvent(e); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes from a touch are dropped, as the finger events already
            // cover them. Only the left button acts on the interface.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (input) input->pointerPressed();
            if (e.type == SDL_MOUSEBUTTONDOWN)
                input_.down(rt, UiInput::kMouse, toPixels(e.button.x, e.button.y), w, h);
            else
                input_.up(rt, UiInput::kMouse, toPixels(e.button.x, e.button.y), w, h);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // SDL can report a motion of zero, and a mouse lying still should not count as being
            // used. The position is passed on either way.
            if (input && (e.motion.xrel != 0 || e.motion.yrel != 0)) input->pointerUsed();
            input_.move(rt, UiInput::kMouse, toPixels(e.motion.x, e.motion.y), w, h);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives finger positions as fractions of the window, 0 to 1, so they are scaled by
            // the frame's size directly and not through toPixels: 0.5 in a frame 1280 wide is
            // pixel 640.
            glm::vec2 p(e.tfinger.x * float(w), e.tfinger.y * float(h));
            int id = pointerId(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN && input) input->pointerPressed();
            if (e.type == SDL_FINGERDOWN) input_.down(rt, id, p, w, h);
            else if (e.type == SDL_FINGERUP) input_.up(rt, id, p, w, h);
            else input_.move(rt, id, p, w, h);
            break;
        }
        // SDL fills the same member with two kinds of number: a device index when a pad is added,
        // an instance id when one is removed. The two must not be mixed up.
        case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = findPad(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(*it);
                // A closed handle left in the list would be read by pollAnalog on the next turn
                // and closed again by the destructor.
                pads_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Buttons are passed on by SDL's own names, such as "a" or "dpup". A button without a
            // name is ignored.
            if (const char* name = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button)); name && input) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN) input->padDown(rt, name);
                else input->padUp(rt, name);
            }
            break;
        default: break;
    }
}

void WindowedClient::keyEvent(const SDL_Event& e) {
    Runtime& rt = game_.runtime();
    auto* input = app::PlayerInput::of(rt);
    // By position on the keyboard (scancode), so WASD sit under the left hand
    // on every layout; SDL names the positions as the US layout does.
    const char* name = SDL_GetScancodeName(e.key.keysym.scancode);
    // SDL answers an unknown scancode with an empty string, so the first character is tested as
    // well as the pointer.
    if (!input || !name || !*name) return;
    // The repeats SDL sends while a key is held are not filtered here; they reach the input as
    // further keyDown calls.
    if (e.type == SDL_KEYDOWN) input->keyDown(rt, name);
    else input->keyUp(rt, name);
}

void WindowedClient::toggleFullscreen() {
    window_->toggleFullscreen();
    // The resize event would only be seen at a later poll, so the new size is taken at once.
    syncScreenSize();
}

// Sticks, triggers and touch driving are sampled once a turn, after the events and before the
// runtime's frame, so that frame plays with this turn's positions. The touch controls are the base
// and each pad is combined onto them.
void WindowedClient::pollAnalog() {
    Runtime& rt = game_.runtime();
    auto* input = app::PlayerInput::of(rt);
    if (!input) return;
    DriveControls c = VehicleInput::brakeReverses(input_.touchDriving(rt, rt.services().system().screenWidth, rt.services().system().screenHeight),
                                                  VehicleInput::vehicleInPlay(rt));
    glm::vec2 stick(0);
    for (auto* p : pads_) {
        // SDL's axes run from -32768 to 32767, so full right or down gives exactly 1 and full left
        // or up a hair below -1. Triggers run from 0 to 1.
        auto axis = [&](SDL_GameControllerAxis a) { return float(SDL_GameControllerGetAxis(p, a)) / 32767.0f; };
        c = VehicleInput::combine(c, VehicleInput::fromGamepad(axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
                                                               axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT), false));
        glm::vec2 s(axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY));
        // The stick pushed furthest wins and sticks are not added up, so a second pad at rest
        // takes nothing away: of (0.1, 0) and (0.6, 0.8) the latter is used, with length 1.
        if (glm::length(s) > glm::length(stick)) stick = s;
    }
    input->setAnalog(c, stick);
}

std::optional<std::string> WindowedClient::screenshot(const std::filesystem::path& file) const {
    // Size and pixels both come from the renderer's own frame, not from the window, so they agree
    // even when the window is larger. An empty result means the file was written.
    return PngFile::write(file, renderer_->width(), renderer_->height(), renderer_->readPixels());
}

void WindowedClient::pace(double frameStart) {
    int target = game_.runtime().services().system().targetFrameRate;
    // Zero or less means no limit from the game.
    if (target <= 0) return;
    // At a target of 60 a turn is due 16.7 ms after its start, so one that took 10 ms sleeps for
    // 6.7. A late turn does not sleep, and its delay is not made up, because the next turn counts
    // from its own start.
    double due = frameStart + 1.0 / target;
    double now = double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
    if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
}

bool WindowedClient::step() {
    double start = seconds();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    Runtime& rt = game_.runtime();
    pollAnalog();
    rt.frame();
    double played = seconds();
    // The size is taken again after the runtime's frame, so the picture fits the window as it is
    // now.
    syncScreenSize();
    window_->makeCurrent();
    glm::ivec2 drawable(0);
    window_->drawableSize(drawable.x, drawable.y);
    // Two sizes are in play: the one the game laid out for, and the drawable's, which may be
    // larger and is what the finished frame is presented at.
    renderer_->render(rt, rt.services().system().screenWidth, rt.services().system().screenHeight, &input_, drawable);
    renderer_->presentToWindow(drawable.x, drawable.y);
    // A hardware driver's swap waits for the screen's refresh: the frame's
    // own cost ends where its drawing does. A software driver's swap is work.
    if (adaptPicture_ && !softwareGl_) glFinish();
    // Where glFinish has run, this time includes the GPU's work and not just the handing over of
    // commands.
    double drawn = seconds();
    window_->swap();
    // Measured before the screenshot and the sleep, so neither counts as part of the frame's cost.
    measure(start, played, drawn, seconds());
    if (screenshotWanted_) {
        // Cleared before the attempt, so a failed screenshot is not tried again every turn.
        screenshotWanted_ = false;
        auto file = PngFile::freshName(app::UserDirectories::screenshots(app::UserDirectories::fromProcess(), rt.services().dataDir()));
        if (auto err = screenshot(file)) {
            Log::warning("screenshot: " + *err);
            // The player pressed a key and looks at the window, not at a log.
            renderer_->tell(rt.services().words().tr("Screenshot not saved") + ": " + *err, rt.services().clock().now() + 5.0);
        }
        else {
            lastScreenshot_ = file;
            Log::info("screenshot saved to " + file.string());
        }
    }
    pace(start);
    // The end can come from the window or from the game itself. The turn that sees it is still
    // played and shown in full.
    return !quit_ && !rt.services().system().quitRequested;
}

void WindowedClient::measure(double start, double played, double drawn, double shown) {
    Runtime& rt = game_.runtime();
    // A negative value marks that no turn has been timed yet, so the first turn's time stamp is 0.
    if (firstTurn_ < 0) firstTurn_ = start;
    if (!shownOnce_) {
        shownOnce_ = true;
        std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - kLaunched;
        stats_.firstFrame(since.count());
    }
    app::FrameStats::Frame f;
    // The three parts add up to the whole: with played at 4 ms, drawn at 10 and shown at 16, the
    // game has 4, drawing 6 and the swap 6. Event handling counts as the game's part.
    f.milliseconds = (shown - start) * 1000.0;
    f.at = start - firstTurn_;
    f.gameMs = (played - start) * 1000.0;
    f.drawMs = (drawn - played) * 1000.0;
    f.swapMs = (shown - drawn) * 1000.0;
    if (size_t built = renderer_->sceneRenderer().stats().built) f.notes = std::to_string(built) + " GPU objects made";
    // Rounded rather than cut, so a scale stored a hair below 0.85 still reads 85.
    f.scalePercent = int(std::lround(budget_.choice().renderScale * 100));
    f.step = budget_.choice().step;
    // A load since the last turn also made this turn draw the new scene for the first time.
    bool loaded = rt.world().scenesLoaded() != scenesLoaded_;
    scenesLoaded_ = rt.world().scenesLoaded();
    stats_.add(f, loaded);
    if (loaded) stats_.sceneShown(rt.world().activeScene().name, f.milliseconds);
    if (!adaptPicture_) return;
    // A turn with a load in it says nothing about the usual cost, so the budget drops its
    // measurements. The rules are set only here, which means a changed graphics quality reaches
    // the budget at the next scene load.
    if (loaded) {
        budgetRules();
        budget_.forget();
        return;
    }
    // With a hardware driver the swap's wait is left out: a frame drawn in 9 ms and shown at 16.7
    // costs 9, or else every frame would seem to fill the whole refresh.
    double cost = softwareGl_ ? shown - start : drawn - start;
    if (budget_.frame(cost * 1000.0)) {
        PictureBudget::Choice c = budget_.choice();
        renderer_->choosePicture(c.renderScale, c.step);
        char note[64];
        std::snprintf(note, sizeof note, "picture now %d%%, step %d", int(std::lround(c.renderScale * 100)), c.step);
        Log::debug(note);
    }
}

// AUTO lets the budget take the quality steps; a chosen LOW or HIGH stays,
// and only the resolution follows the frame times.
void WindowedClient::budgetRules() {
    PictureBudget::Rules r;
    r.adaptScale = adaptScale_;
    r.maxStep = trailpark::GraphicsChoice::quality(game_.runtime().services().prefs()) == trailpark::GraphicsChoice::Auto
                    ? FrameRenderer::kPictureSteps
                    : 0;
    budget_.setRules(r);
    // The choice is read back after the rules are set, as they may have changed it, and the
    // renderer gets it at once without waiting for a measured frame.
    PictureBudget::Choice c = budget_.choice();
    renderer_->choosePicture(c.renderScale, c.step);
}

int WindowedClient::run() {
    while (step()) {
    }
    return 0;
}

int runWindowed(const app::CommandLine& cl) {
    app::GameOptions o = app::gameOptionsFrom(cl);
    o.headless = false;
    // Like the headless one, the autoplay starts a new game unless a data directory is named.
    std::optional<TempDir> temp;
    // The temporary directory is declared before the game, so it is removed only after the game
    // has been destroyed.
    if (cl.autoplay && cl.dataDir.empty()) o.dataDir = temp.emplace().path();
    app::Game game(o);
    WindowedClient::Options wo;
    wo.adaptPicture = true;
    // The player may keep the scene at the window's resolution; the quality
    // steps still follow GRAPHICS.
    wo.adaptScale = game.runtime().services().prefs().getInt(kRenderScaleKey, 0) != 100;
    // The result is declared after the game and is therefore destroyed before it, which the
    // client's destructor relies on when it reaches into the runtime.
    auto made = WindowedClient::create(game, wo);
    if (!made.client) {
        std::cerr << "trailpark: cannot open the game window: " << made.error << "\n";
        return 1;
    }
    WindowedClient& client = *made.client;
    int status = 0;
    if (cl.autoplay) {
        // The autopilot plays in the window: each of its frames is a turn of the window.
        game.driveFramesWith([&client] { return client.step(); });
        status = app::runAutoplayIn(game, cl, std::cout) ? 0 : 1;
    } else if (auto err = game.start()) {
        std::cerr << "trailpark: " << *err << "\n";
        return 1;
    } else {
        status = client.run();
    }
    if (cl.frameStats) {
        rusage usage{};
        // Linux reports the peak in kilobytes, so 524288 becomes 512 megabytes.
        if (getrusage(RUSAGE_SELF, &usage) == 0) client.frameStats().peakMemory(double(usage.ru_maxrss) / 1024.0);
        client.frameStats().print(std::cout);
    }
    return app::statusWithProgressKept(game, status, cl.autoplay ? std::cout : std::cerr);
}

}  // namespace tp::client
