/*
 * Runs the game in a desktop window and plays it through SDL input alone, then checks scenes,
 * focus and visible panels. The fixture builds the game first and the client on top of it, and
 * each helper pushes an event and steps the client so that the event takes effect before the test
 * looks. Loads and transitions take a varying number of frames, so tests wait for a condition with
 * stepUntil rather than for a fixed count. The pad fixture adds a virtual controller and replaces
 * the client with one created while it is attached.
 */
#include "ClientTestSupport.h"

#include <SDL2/SDL.h>

#include "extras/ExtrasKeys.h"
#include "input/PlayerInput.h"
#include "input/UiLayout.h"
#include "app/client/WindowedClient.h"
#include "frontend/LevelSelection.h"
#include "frontend/MainMenuManager.h"
#include "frontend/VehicleSelection.h"
#include "platform/Object.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/VehicleController.h"

namespace tp::client {
namespace {

using test::TempDir;

// The real game's scenes in a real SDL window, driven only by events pushed
// into SDL's queue, as a desktop player's keys, pad and window manager would.
class WindowPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        app::GameOptions o;
        o.assetsDir = std::filesystem::path(TRAILPARK_SOURCE_DIR) / "assets";
        // Saved data goes to a temporary directory, so one test's preferences can't reach another
        // or the player's own.
        o.dataDir = data.path();
        o.headless = false;
        o.offline = true;  // no ad, and no ad overlay, between the screens under test
        game = std::make_unique<app::Game>(o);
        WindowedClient::Options opts;
        opts.sound = false;
        opts.width = 960;
        opts.height = 540;
        auto made = WindowedClient::create(*game, opts);
        // A machine without a display skips instead of failing. GTEST_SKIP returns from this
        // function only, which leaves client null; TearDown still runs.
        if (!made.client) GTEST_SKIP() << "no window: " << made.error;
        client = std::move(made.client);
    }
    void TearDown() override {
        // The client was created from the game and must go before it.
        client.reset();
        game.reset();
        Log::setEcho(true);
    }
    Runtime& rt() { return game->runtime(); }
    void steps(int n) {
        // A failed ASSERT in a helper leaves only that helper, so the test goes on with its next
        // line.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(client->step());
    }
    // Frames until pred holds; false after `limit` frames.
    bool stepUntil(const std::function<bool()>& pred, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            // The condition is tested before each step, so one that already holds costs no frame.
            // If the client stops stepping, waiting ends at once with false.
            if (pred()) return true;
            if (!client->step()) return false;
        }
        // One last look, for a condition that became true in the final frame.
        return pred();
    }
    // False for a missing object as well as a hidden one, so waiting for !shown() also ends if the
    // object is gone. The whole chain of parents must be shown too.
    bool shown(const char* path) {
        auto* o = rt().world().findPath(path);
        return o && o->shownInTree();
    }
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative value on error; only 1 will do.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Press and release each get their own frame, so the game sees the key go down before it comes
    // up. Any test that uses this therefore advances by two frames per key.
    void key(SDL_Scancode code) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(client->window().sdl());
            e.key.keysym.scancode = code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(code);
            push(e);
            steps(1);
        }
    }
    // The resize event is pushed by hand besides resizing the window, so the client has one in its
    // queue by the next step without depending on the window manager's timing.
    void resize(int w, int h) {
        SDL_SetWindowSize(client->window().sdl(), w, h);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(client->window().sdl());
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = w;
        e.window.data2 = h;
        push(e);
        steps(2);
    }
    // Lists the menu's current targets with their sizes, to be printed when a check fails.
    std::string targets() {
        std::string out;
        for (auto& t : app::MenuNavigator::targets(app::MenuNavigator::layoutNow(rt())))
            out += t.widget->object().path() + " " + std::to_string(int(t.rect.size().x)) + "x" + std::to_string(int(t.rect.size().y)) + "; ";
        return out;
    }
    // Returns a word instead of failing when there is no input or no focus, so it can be compared
    // and printed at any moment, even while a scene is loading.
    std::string focusPath() {
        auto* input = app::PlayerInput::of(rt());
        Widget* f = input ? input->focus(rt()) : nullptr;
        return f ? f->object().path() : "nothing";
    }
    // Screen loads wait on the controllers' loading times; short ones here.
    void quickLoads() {
        // This reaches only the controllers alive now, so call it again after each scene change.
        // The null checks let the same call serve every screen.
        if (auto* m = trailpark::MainMenuManager::Instance.get()) m->loadingtime = 0.1f;
        for (auto* l : rt().world().findAll<trailpark::LevelSelection>()) l->loadingTime = 0.1f;
        if (auto* v = trailpark::VehicleSelection::Instance.get()) v->loadingTime = 0.1f;
    }
    bool sceneIs(const std::string& name) { return rt().world().activeScene().name == name; }

    // Members are destroyed in reverse order, so the directory outlives the game that writes to
    // it, and the game outlives its client.
    TempDir data;
    std::unique_ptr<app::Game> game;
    std::unique_ptr<WindowedClient> client;
};

// The brightest channel of the pixels within `margin` of the window's edges:
// what a dimming layer that misses a strip lets through.
int brightestNearTheEdges(const std::vector<uint8_t>& rgba, int w, int h, int margin) {
    int most = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Skips the interior and keeps a frame `margin` pixels wide along all four sides.
            if (x >= margin && x < w - margin && y >= margin && y < h - margin) continue;
            // Four bytes per pixel, row after row; the alpha byte is not compared.
            const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            most = std::max({most, int(p[0]), int(p[1]), int(p[2])});
        }
    return most;
}

TEST_F(WindowPlayTest, EveryWindowShapeKeepsTheHudInsideAndThePausePanelDimsEveryPixel) {
    ASSERT_EQ(game->loadVia0("LevelTest"), std::nullopt);
    steps(3);
    key(SDL_SCANCODE_DOWN);  // the first key shows the focus: START
    key(SDL_SCANCODE_RETURN);
    // The driving HUD is in play only after the objective card has closed, and Escape is expected
    // to open the pause panel from there.
    ASSERT_TRUE(stepUntil([&] { return !shown("LevelManager/Canvas/Objective"); }, 30)) << focusPath();
    steps(2);
    struct Shape {
        int w, h;
    };
    // 4:3, portrait, 21:9, and the shape that left strips before.
    for (Shape s : {Shape{640, 480}, Shape{600, 720}, Shape{1260, 540}, Shape{1000, 700}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        resize(s.w, s.h);
        int dw = 0, dh = 0;
        // The drawable size can differ from the window size on high-density displays, so layout
        // and pixels are checked against the drawable. The game's screen width and the renderer
        // must both have followed the resize.
        client->window().drawableSize(dw, dh);
        ASSERT_EQ(rt().services().system().screenWidth, dw);
        ASSERT_EQ(client->renderer().width(), dw);
        UiLayout layout;
        layout.build(rt(), dw, dh);
        // Comparing with an empty list, rather than calling empty(), prints the fault texts on
        // failure.
        EXPECT_EQ(layout.faults(), std::vector<std::string>{}) << "the driving HUD";
        key(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(shown("LevelManager/Canvas/Pause")) << targets() << " vehicle " << app::VehicleInput::vehicleInPlay(rt());
        steps(1);
        layout.build(rt(), dw, dh);
        EXPECT_EQ(layout.faults(), std::vector<std::string>{}) << "the pause panel";
        // Under the panel's dimming (alpha 0.63) nothing is brighter than ~95.
        auto pixels = client->renderer().readPixels();
        // At alpha 0.63 a white pixel comes through as 0.37 * 255, about 94, so 110 leaves some
        // slack while an undimmed bright strip goes over it. The margin is 1/25 of the height, 19
        // pixels at 480.
        EXPECT_LT(brightestNearTheEdges(pixels, dw, dh, dh / 25), 110);
        key(SDL_SCANCODE_ESCAPE);  // Esc on the pause panel resumes
        // Play must be resumed before the next shape, whose first check is of the driving HUD.
        EXPECT_TRUE(stepUntil([&] { return !shown("LevelManager/Canvas/Pause"); }, 120));
        EXPECT_FALSE(shown("LevelManager/Canvas/Loading"));
    }
}

TEST_F(WindowPlayTest, LosingTheFocusInPlayPausesAndRegainingItLeavesThePanelUp) {
    // Sends a window event of the given kind and runs two frames for the game to respond.
    auto focus = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(client->window().sdl());
        e.window.event = event;
        push(e);
        steps(2);
    };
    ASSERT_EQ(game->loadVia0("LevelTest"), std::nullopt);
    steps(3);
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(stepUntil([&] { return !shown("LevelManager/Canvas/Objective"); }, 30)) << focusPath();
    steps(2);
    ASSERT_FALSE(shown("LevelManager/Canvas/Pause"));
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(shown("LevelManager/Canvas/Pause"));
    // A time scale of 0 shows that the game itself has stopped, not just that a panel is up.
    EXPECT_EQ(rt().time().timeScale, 0.0f);
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(shown("LevelManager/Canvas/Pause")) << "the player resumes, not the window";
    // A second loss while paused leaves the panel as it is.
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(shown("LevelManager/Canvas/Pause"));

    key(SDL_SCANCODE_ESCAPE);
    // The game has to be running again here, or the next focus loss would find the panel already
    // open and prove nothing about the setting.
    ASSERT_TRUE(stepUntil([&] { return !shown("LevelManager/Canvas/Pause"); }, 120));
    // Changed in mid-level without a reload, so the setting must be looked up when the focus is
    // lost.
    rt().services().prefs().setInt(trailpark::extras::kFocusPauseKey, 0);
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(shown("LevelManager/Canvas/Pause")) << "the setting turns it off";
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
}

TEST_F(WindowPlayTest, F11GoesFullScreenAndBackAndTheFrameAlwaysFitsTheWindow) {
    ASSERT_EQ(game->loadVia0("MainMenu"), std::nullopt);
    steps(2);
    // The window's drawable, the screen size the game sees and the renderer's target must agree,
    // or the picture would be stretched or cut.
    auto fits = [&] {
        int dw = 0, dh = 0;
        client->window().drawableSize(dw, dh);
        return rt().services().system().screenWidth == dw && rt().services().system().screenHeight == dh && client->renderer().width() == dw &&
               client->renderer().height() == dh;
    };
    key(SDL_SCANCODE_F11);
    steps(3);
    EXPECT_TRUE(client->window().fullscreen());
    EXPECT_TRUE(fits());
    key(SDL_SCANCODE_F11);
    // The window system may take several frames to restore the old size, so this waits for 960x540
    // instead of checking at once.
    ASSERT_TRUE(stepUntil([&] {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(client->window().sdl(), &ww, &wh);
        return ww == 960 && wh == 540;
    }, 30)) << [&] {
        // gtest evaluates the streamed message only on failure, so this lambda collects the sizes
        // and flags just for a timeout.
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(client->window().sdl(), &ww, &wh);
        client->window().drawableSize(dw, dh);
        return std::to_string(ww) + "x" + std::to_string(wh) + " drawable " + std::to_string(dw) + "x" + std::to_string(dh) +
               " screen " + std::to_string(rt().services().system().screenWidth) + "x" + std::to_string(rt().services().system().screenHeight) +
               " flags " + std::to_string(SDL_GetWindowFlags(client->window().sdl()));
    }();
    EXPECT_FALSE(client->window().fullscreen());
    steps(2);
    EXPECT_TRUE(fits());
}

TEST_F(WindowPlayTest, TheKeyboardAloneGoesFromTheMenuIntoALevel) {
    // Set before the menu loads. The value counts from zero, so 5 makes Level06 the newest open
    // level, the one the grid is expected to focus below.
    rt().services().prefs().setInt("Unlock_Level", 5);  // levels 1 to 6 open
    ASSERT_EQ(game->loadVia0("MainMenu"), std::nullopt);
    steps(3);
    quickLoads();
    key(SDL_SCANCODE_ESCAPE);  // the daily reward window
    ASSERT_TRUE(stepUntil([&] { return !shown("DailyRewardsWindow/Canvas"); }, 60));
    key(SDL_SCANCODE_DOWN);  // the first key shows the focus
    EXPECT_EQ(focusPath(), "Canvas/Play");
    key(SDL_SCANCODE_RETURN);
    // The controllers of the next scene exist only once it is active, which is why quickLoads()
    // follows each such wait.
    ASSERT_TRUE(stepUntil([&] { return sceneIs("LevelSelection"); }));
    quickLoads();
    ASSERT_TRUE(stepUntil([&] { return !shown("Canvas/Loading"); }));
    // Each new screen shows its first choice at once; the keys act from it.
    EXPECT_EQ(focusPath(), "Canvas/ModePanel/CareerMode") << targets();
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(stepUntil([&] { return shown("Canvas/LevelPanel") && !shown("Canvas/Loading"); }));
    // The grid starts on the newest open level; the arrows go back and forth.
    EXPECT_EQ(focusPath(), "Canvas/LevelPanel/Grid/Level06");
    // Left and then right must end on the same level; a step that skipped or stuck would leave the
    // focus elsewhere.
    key(SDL_SCANCODE_LEFT);
    key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(focusPath(), "Canvas/LevelPanel/Grid/Level06");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(stepUntil([&] { return sceneIs("VehicleSelection"); }));
    quickLoads();
    ASSERT_TRUE(stepUntil([&] { return focusPath() == "Canvas/Select"; }, 120)) << focusPath();
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(stepUntil([&] { return sceneIs("Level06"); }));
    ASSERT_TRUE(stepUntil([&] { return focusPath() == "LevelManager/Canvas/Objective/Card/Start"; }, 120)) << focusPath();
    key(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(stepUntil([&] { return !shown("LevelManager/Canvas/Objective"); }, 30));
}

// A virtual game pad, held by a second client made while it is plugged in.
class WindowPadTest : public WindowPlayTest {
protected:
    void SetUp() override {
        WindowPlayTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself when no window was made.
        if (!client) return;
        // The test window may not have the focus; SDL drops pad input without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // The virtual pad has the full set of standard axes and buttons and no hats, so the SDL
        // controller enums serve directly as button numbers. The result is a device index,
        // negative on failure.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
        WindowedClient::Options opts;
        opts.sound = false;
        opts.width = 960;
        opts.height = 540;
        // The second client is created while the first still exists; the assignment below then
        // destroys the first.
        auto made = WindowedClient::create(*game, opts);
        ASSERT_NE(made.client, nullptr) << made.error;
        client = std::move(made.client);
    }
    void TearDown() override {
        // The client goes first, before the pad it may hold is closed and detached. The checks on
        // stick and index cover a SetUp that ended early, and the base TearDown can reset the
        // empty client again without harm.
        client.reset();
        if (stick) SDL_JoystickClose(stick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        WindowPlayTest::TearDown();
    }
    void button(SDL_GameControllerButton b) {
        for (Uint8 state : {Uint8(1), Uint8(0)}) {
            ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, state), 0) << SDL_GetError();
            // The virtual button's new state becomes an SDL event only on an update, so this must
            // come between setting it and the frame. As with key(), press and release take a frame
            // each.
            SDL_JoystickUpdate();
            steps(1);
        }
    }
    // The null and -1 defaults tell TearDown that nothing was opened or attached.
    SDL_Joystick* stick = nullptr;
    int index = -1;
};

// The same path as the keyboard test but with no unlock preference set, so the grid starts on
// Level01 instead of Level06.
TEST_F(WindowPadTest, APadAloneGoesFromTheMenuIntoALevel) {
    ASSERT_EQ(game->loadVia0("MainMenu"), std::nullopt);
    steps(3);
    quickLoads();
    button(SDL_CONTROLLER_BUTTON_B);  // the daily reward window
    ASSERT_TRUE(stepUntil([&] { return !shown("DailyRewardsWindow/Canvas"); }, 60));
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focusPath(), "Canvas/Play");
    button(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(stepUntil([&] { return sceneIs("LevelSelection"); }));
    quickLoads();
    ASSERT_TRUE(stepUntil([&] { return focusPath() == "Canvas/ModePanel/CareerMode"; })) << focusPath();
    button(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(stepUntil([&] { return focusPath() == "Canvas/LevelPanel/Grid/Level01"; })) << focusPath();
    button(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(stepUntil([&] { return sceneIs("VehicleSelection"); }));
    quickLoads();
    ASSERT_TRUE(stepUntil([&] { return focusPath() == "Canvas/Select"; }, 120)) << focusPath();
    button(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(stepUntil([&] { return sceneIs("Level01"); }));
    ASSERT_TRUE(stepUntil([&] { return focusPath() == "LevelManager/Canvas/Objective/Card/Start"; }, 120)) << focusPath();
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(stepUntil([&] { return !shown("LevelManager/Canvas/Objective"); }, 30));
    EXPECT_TRUE(shown("Cutscenes/Intro/Events")) << "START plays the level's intro";
}

}  // namespace
}  // namespace tp::client
