/*
 * Runs the whole game in an SDL window and checks that input, screenshots, pauses, resizing and
 * frame times make it through the client to the game. The fixture builds a Game and then a
 * WindowedClient on top of it. A typical test loads a scene, puts events on SDL's queue and runs
 * one or more turns with steps(), because a queued event has no effect until the client takes a
 * turn. Results are read from the game's world and services, or from the client itself.
 */
#include "ClientTestSupport.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "app/client/PngFile.h"
#include "input/UiLayout.h"
#include "app/client/WindowedClient.h"
#include "extras/ControlBindings.h"
#include "platform/Button.h"
#include "platform/Object.h"
#include "platform/ParticleEffect.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/VehicleController.h"

namespace tp::client {
namespace {

using test::fixtureAssets;
using test::TempDir;

// Records the app pause and resume notifications.
class PauseProbe : public Component {
public:
    // One entry per notification in order of arrival, true for a pause and false for a resume, so
    // a notification sent twice shows as an extra entry.
    std::vector<bool> seen;
    void onAppPause(bool paused) override { seen.push_back(paused); }
};

// The game in a real SDL window: offscreen in the normal run, on X11 under
// Xvfb in the second run. Input goes through SDL's own event queue.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        app::GameOptions o;
        o.assetsDir = fixtureAssets();
        // gtest builds a new fixture object for each test, so every test has its own TempDir and
        // starts without files from the one before.
        o.dataDir = data.path();
        o.headless = false;
        game = std::make_unique<app::Game>(o);
        WindowedClient::Options opts;
        opts.sound = false;
        auto made = WindowedClient::create(*game, opts);
        // A skip in SetUp keeps the test body from running, but TearDown still runs, then with a
        // null client.
        if (!made.client) GTEST_SKIP() << "no window: " << made.error;
        client = std::move(made.client);
    }
    void TearDown() override {
        // The client was created on a reference to the game, so it has to go first.
        client.reset();
        game.reset();
        Log::setEcho(true);
    }

    // Loads at once, between turns; a value instead of nullopt is the error. The three turns after
    // it matter to the frame statistics test, which counts them.
    void load(const std::string& scene) {
        ASSERT_EQ(game->runtime().world().loadSceneNow(scene), std::nullopt);
        steps(3);
    }
    // A fatal assertion in a helper returns only from the helper: the turns stop at the first
    // step() that gives false, the test is marked failed, and its body goes on.
    void steps(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(client->step());
    }
    // Window coordinates of the centre of the widget at `path`.
    glm::ivec2 centreOf(const std::string& path) {
        // Lays the UI out afresh at the current screen size, so the position fits the scene as it
        // is now and not as it was when loaded.
        Runtime& rt = game->runtime();
        UiLayout layout;
        layout.build(rt, rt.services().system().screenWidth, rt.services().system().screenHeight);
        for (const auto& n : layout.nodes())
            if (n.object == rt.world().findPath(path)) {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(client->window().sdl(), &ww, &wh);
                // The layout is in screen pixels while SDL mouse events are in window units, and
                // the two sizes can differ. With a screen 1600 wide and a window 800 wide, a
                // centre at x 500 becomes 500 * 800 / 1600 = 250.
                glm::vec2 c = n.rect.centre() * glm::vec2(float(ww) / float(rt.services().system().screenWidth), float(wh) / float(rt.services().system().screenHeight));
                return glm::ivec2(c);
            }
        ADD_FAILURE() << "no widget at " << path;
        return {};
    }
    // Takes the event by value so that the time stamp goes on a copy of the caller's event.
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL_PushEvent gives 1 only when the event was queued; 0 means an event filter dropped it
        // and a negative value is an error.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void mouse(Uint32 type, glm::ivec2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(client->window().sdl());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.x;
        e.button.y = at.y;
        push(e);
    }
    // Sets both the scancode and the key symbol that the current layout gives it, so the event is
    // consistent whichever of the two is read. The repeat count stays 0, as for a fresh press.
    void key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(client->window().sdl());
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        push(e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(client->window().sdl());
        e.window.event = event;
        push(e);
    }
    // The effect's play counter is the visible trace of a button handler. The object and its
    // ParticleEffect must exist in the loaded scene.
    int plays(const std::string& path) { return game->runtime().world().findPath(path)->findComponent<ParticleEffect>()->plays; }

    // Declared first and so destroyed last: the directory outlives the game and the client that
    // use it.
    TempDir data;
    std::unique_ptr<app::Game> game;
    std::unique_ptr<WindowedClient> client;
};

TEST_F(WindowTest, AClickThroughTheEventQueueReachesTheButtonsHandler) {
    load("Menu");
    glm::ivec2 play = centreOf("Canvas/Panel/Play"), locked = centreOf("Canvas/Panel/Locked");
    // Press and release are both queued before the turn, so a quick click that falls within one
    // frame must count too.
    mouse(SDL_MOUSEBUTTONDOWN, play);
    mouse(SDL_MOUSEBUTTONUP, play);
    steps(1);
    EXPECT_EQ(plays("Fx"), 1);
    mouse(SDL_MOUSEBUTTONDOWN, locked);
    mouse(SDL_MOUSEBUTTONUP, locked);
    steps(1);
    EXPECT_EQ(plays("Fx"), 1) << "a button that is not interactable does nothing";
}

TEST_F(WindowTest, ATapOnATouchScreenPressesTheButton) {
    load("Menu");
    Runtime& rt = game->runtime();
    UiLayout layout;
    layout.build(rt, rt.services().system().screenWidth, rt.services().system().screenHeight);
    // SDL gives finger positions as fractions from 0 to 1, not as window units, so the centre is
    // divided by the screen size: 640 on a screen 1280 wide is 0.5.
    glm::vec2 at(0);
    for (const auto& n : layout.nodes())
        if (n.object == rt.world().findPath("Canvas/Panel/Play")) at = n.rect.centre() / glm::vec2(rt.services().system().screenWidth, rt.services().system().screenHeight);
    for (Uint32 type : {Uint32(SDL_FINGERDOWN), Uint32(SDL_FINGERUP)}) {
        SDL_Event e{};
        e.type = type;
        // The same id on both events makes them one touch that goes down and comes up.
        e.tfinger.fingerId = 7;
        e.tfinger.x = at.x;
        e.tfinger.y = at.y;
        push(e);
    }
    steps(1);
    EXPECT_EQ(plays("Fx"), 1);
}

TEST_F(WindowTest, FrameStatsCountEveryTurnAndLeaveTheLoadsOut) {
    load("Showroom");
    load("Trail");
    // Each load happened between turns; the turn after it drew the new scene first.
    app::FrameStats::Summary s = client->frameStats().summary();
    // Each load() runs three turns, six in all. The first turn after each load counts as a load
    // frame, which leaves 6 - 2 = 4 ordinary ones.
    EXPECT_EQ(s.loadFrames, 2u);
    EXPECT_EQ(s.frames, 4u);
    EXPECT_GT(s.median, 0.0);
    EXPECT_GE(s.worst, s.p95);
}

TEST_F(WindowTest, TheAutopilotPlaysInTheWindowAndAClosedWindowEndsIt) {
    // Every frame the game asks for is a turn of the window; once it is closed, no more.
    int turns = 0;
    // The fifth call gives false before it reaches step(), so the client takes four turns while
    // the counter ends at 5.
    game->driveFramesWith([&] { return ++turns < 5 && client->step(); });
    ASSERT_EQ(game->runtime().world().loadSceneNow("Trail"), std::nullopt);
    for (int i = 0; i < 10; ++i) game->frame();
    // Ten frames were asked for, yet the counter stays at 5: after the first false the game does
    // not call the function again.
    EXPECT_EQ(turns, 5);
    EXPECT_TRUE(game->windowClosed());
    EXPECT_FALSE(game->frame());
    // Ordinary and load frames are counted apart, so only their sum matches the four turns taken.
    EXPECT_EQ(client->frameStats().summary().frames + client->frameStats().summary().loadFrames, 4u);
}

TEST_F(WindowTest, StartsAtTheFirstSceneAndWritesScreenshotsOnF12) {
    ASSERT_EQ(game->start(), std::nullopt);  // build index 0 of the fixtures: the showroom
    steps(8);
    // The player's pictures folder, as the desktop names it.
    std::filesystem::create_directories(data.path() / "config");
    std::ofstream(data.path() / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (data.path() / "Pictures").string() << "\"\n";
    const char* oldConfig = getenv("XDG_CONFIG_HOME");
    // Copied into a string because the pointer from getenv may no longer hold the old value once
    // setenv has run.
    std::string restore = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", (data.path() / "config").c_str(), 1);
    key(SDL_KEYDOWN, SDL_SCANCODE_F12);
    steps(1);
    // Put back before the ASSERT below, which would leave the test at once on failure and take the
    // changed environment into later tests.
    if (oldConfig) setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(client->lastScreenshot());
    EXPECT_EQ(client->lastScreenshot()->parent_path(), data.path() / "Pictures/Trailpark");
    auto img = PngFile::read(*client->lastScreenshot());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, game->runtime().services().system().screenWidth);
    std::set<uint32_t> colours;
    // Looks at every seventh pixel, 28 bytes apart, and packs red, green and blue into one number
    // without alpha: 255, 128, 0 becomes 0xFF8000. The set then holds the distinct colours.
    for (size_t i = 0; i < img->rgba.size(); i += 4 * 7) colours.insert(uint32_t(img->rgba[i]) << 16 | uint32_t(img->rgba[i + 1]) << 8 | img->rgba[i + 2]);
    EXPECT_GT(colours.size(), 500u) << "the window shows a scene, not a blank";
}

// A pictures folder with no room: no empty or torn picture is left, and the
// player sees why in the window.
TEST_F(WindowTest, AScreenshotOnAFullDiskLeavesNoFileAndTellsThePlayer) {
    ASSERT_EQ(game->start(), std::nullopt);
    steps(2);
    std::filesystem::create_directories(data.path() / "config");
    std::ofstream(data.path() / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (data.path() / "Pictures").string() << "\"\n";
    const char* oldConfig = getenv("XDG_CONFIG_HOME");
    std::string restore = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", (data.path() / "config").c_str(), 1);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error instead, much as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit drops, to 1000 bytes. The hard limit stays, because an ordinary process
    // could not raise it again afterwards.
    rlimit full{1000, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_F12);
    steps(1);
    // The limit holds for the whole process, so it is lifted before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &before);
    if (oldConfig) setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    EXPECT_FALSE(client->lastScreenshot());
    // The iterator throws if the folder does not exist, so this also needs the client to have made
    // the folder before the write failed.
    for (auto& e : std::filesystem::directory_iterator(data.path() / "Pictures/Trailpark")) ADD_FAILURE() << "left " << e.path();
    EXPECT_NE(client->renderer().notice().find("Screenshot not saved: cannot write"), std::string::npos)
        << client->renderer().notice();
}

TEST_F(WindowTest, ArrowKeysDriveAndEscapePressesThePauseButton) {
    load("Showroom");
    auto* jeep = game->runtime().world().findPath("Jeep")->findComponent<VehicleController>();
    key(SDL_KEYDOWN, SDL_SCANCODE_UP);
    key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    steps(1);
    // Both keys went down before the one turn, so throttle and steering have to be held side by
    // side. Left is -1, and the releases below must bring both back to 0.
    EXPECT_EQ(jeep->throttleInput, 1);
    EXPECT_EQ(jeep->steerInput, -1);
    key(SDL_KEYUP, SDL_SCANCODE_UP);
    key(SDL_KEYUP, SDL_SCANCODE_LEFT);
    steps(1);
    EXPECT_EQ(jeep->throttleInput, 0);
    EXPECT_EQ(jeep->steerInput, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    steps(1);
    EXPECT_EQ(plays("Effects"), 1) << "the fixture's pause button plays the effect";
}

TEST_F(WindowTest, ARebindingDrivesTheVehicleInTheWindowAtOnce) {
    load("Showroom");
    auto* jeep = game->runtime().world().findPath("Jeep")->findComponent<VehicleController>();
    auto& prefs = game->runtime().services().prefs();
    // The change goes through a ControlBindings object of the test's own and the game's prefs. The
    // client is not told directly and the scene is not loaded again.
    ASSERT_TRUE(trailpark::ControlBindings::load(prefs).rebind(prefs, "throttle", trailpark::ControlBindings::Key, "I").ok);
    key(SDL_KEYDOWN, SDL_SCANCODE_UP);
    steps(1);
    EXPECT_EQ(jeep->throttleInput, 0) << "the old key no longer drives";
    key(SDL_KEYUP, SDL_SCANCODE_UP);
    key(SDL_KEYDOWN, SDL_SCANCODE_I);
    steps(1);
    EXPECT_EQ(jeep->throttleInput, 1);
    key(SDL_KEYUP, SDL_SCANCODE_I);
    steps(1);
    EXPECT_EQ(jeep->throttleInput, 0);
}

TEST_F(WindowTest, AGamepadPluggedInBeforeStartCountsOnce) {
    // SDL reports a pad present at start-up as added as well; the client must
    // not hold it twice and double its stick.
    // The test window may not have the focus; SDL drops pad input without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL counts subsystem starts. This one belongs to the test and is matched by the quit at the
    // end, so the virtual pad does not depend on a client's lifetime.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The handle is needed to move the virtual stick; the client reads the pad through its own
    // side of SDL.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    WindowedClient::Options opts;
    opts.sound = false;
    // A second client starts with the pad present; the first goes only then,
    // so the video driver stays up (bringing it back under Xvfb can fail).
    auto made = WindowedClient::create(*game, opts);
    ASSERT_NE(made.client, nullptr) << made.error;
    client = std::move(made.client);
    load("Showroom");
    auto* jeep = game->runtime().world().findPath("Jeep")->findComponent<VehicleController>();
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 16384), 0) << SDL_GetError();
    // A virtual axis value takes effect only at the next joystick update.
    SDL_JoystickUpdate();
    steps(2);
    // 16384 / 32767 is about half deflection. The expected value comes from the game's own mapping
    // for a single stick, so the test holds whatever that mapping does to the raw value.
    EXPECT_FLOAT_EQ(jeep->steerInput, VehicleInput::fromGamepad(16384 / 32767.0f, 0, 0, false).steer);
    // The client goes before the pad is closed and detached, so it never runs on with a device
    // that has been taken away.
    client.reset();
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

// Only minimising or hiding the window is the app's pause (the ads' app-open
// flow hangs on it); another window taking the focus is not.
TEST_F(WindowTest, MinimisingSendsThePauseNotificationsOnceAndAFocusChangeNone) {
    load("Menu");
    // The component belongs to the scene's Canvas, so the reference is good only while this scene
    // stays loaded.
    auto& probe = game->runtime().world().findPath("Canvas")->attach<PauseProbe>();
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    steps(1);
    EXPECT_EQ(probe.seen, std::vector<bool>{});
    // Minimised and hidden arrive in the same turn but mean one pause, so a single true is
    // expected before the false of the restore.
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_HIDDEN);
    steps(1);
    window(SDL_WINDOWEVENT_RESTORED);
    steps(1);
    EXPECT_EQ(probe.seen, (std::vector<bool>{true, false}));
}

TEST_F(WindowTest, AResizedWindowResizesTheScreen) {
    load("Menu");
    SDL_SetWindowSize(client->window().sdl(), 800, 600);
    // Queued by hand so that the client hears of the new size whether or not the video driver
    // reports it.
    window(SDL_WINDOWEVENT_SIZE_CHANGED);
    steps(2);
    int w = 0, h = 0;
    client->window().drawableSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(game->runtime().services().system().screenWidth, 800);
    EXPECT_EQ(game->runtime().services().system().screenHeight, 600);
    EXPECT_EQ(client->renderer().width(), 800);
}

TEST_F(WindowTest, F11TogglesFullscreenAndTheScreenFollows) {
    load("Menu");
    SDL_SetWindowSize(client->window().sdl(), 800, 600);
    window(SDL_WINDOWEVENT_SIZE_CHANGED);
    steps(2);
    ASSERT_EQ(game->runtime().services().system().screenWidth, 800);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(client->window().sdl()), &desktop), 0) << SDL_GetError();
    // If the desktop were 800 wide as well, the width check after F11 would pass without any
    // change of size.
    ASSERT_NE(desktop.w, 800);
    key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    steps(2);
    EXPECT_TRUE(client->window().fullscreen());
    EXPECT_EQ(game->runtime().services().system().screenWidth, desktop.w);
    EXPECT_EQ(game->runtime().services().system().screenHeight, desktop.h);
    // The release between the two presses makes the second F11 a new press and not a key still
    // held.
    key(SDL_KEYUP, SDL_SCANCODE_F11);
    key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    steps(2);
    EXPECT_FALSE(client->window().fullscreen());
    // Which size the window goes back to is the video driver's; the screen
    // follows whatever it is.
    int w = 0, h = 0;
    client->window().drawableSize(w, h);
    EXPECT_EQ(game->runtime().services().system().screenWidth, w);
    EXPECT_EQ(game->runtime().services().system().screenHeight, h);
}

TEST_F(WindowTest, TheWindowedGameRunsOnTheSteadyClock) {
    Clock& clock = game->runtime().services().clock();
    double before = clock.now();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    double slept = clock.now() - before;
    // sleep_for waits at least the time asked, so the lower bound can be exact. The upper one is
    // loose because a busy machine may wake the thread late.
    EXPECT_GE(slept, 0.06) << "the clock does not follow the wall clock";
    EXPECT_LT(slept, 5.0);
    // This turn ends the frame that took in the first sleep, so the next frame's length covers
    // only the second sleep of 60 ms.
    steps(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    steps(1);
    EXPECT_GE(game->runtime().time().unscaledDeltaTime, 0.06f) << "a frame's length is not the time it took";
}

}  // namespace
}  // namespace tp::client
