/*
 * Gives the frontend tests a headless game and short helpers to load scenes, run frames and look
 * at objects by path. SetUp builds a game with its store in memory; a test may call makeGame again
 * for a clean start or a restart. The helpers work through the current game, so references to its
 * objects, store or runtime must not be used after makeGame has replaced it.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/Game.h"
#include "frontend/FrontendTypes.h"
#include "level/LevelTypes.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "progress/AudioManager.h"
#include "progress/GameClips.h"
#include "progress/ProgressTypes.h"

// The whole game's runtime (store in memory unless a data folder is given,
// manual clock, the real settings and prefabs), with scenes built from small
// JSON texts so each test shows only the objects it is about.
class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Log::clear();
        tp::Log::setEcho(false);
        makeGame();
    }
    void TearDown() override {
        // The game goes while the echo is still off, so what it logs on closing stays out of the
        // test output.
        game.reset();
        tp::Log::setEcho(true);
    }

    // A data folder makes the store a real file, so a second game is a restart.
    void makeGame(std::optional<std::filesystem::path> dataDir = std::nullopt) {
        // The old game is destroyed before the new one is built, so two games never hold the same
        // data folder at once.
        game.reset();
        tp::app::registerAllTypes();
        trailpark::registerProgressTypes();
        trailpark::registerLevelTypes();
        trailpark::registerFrontendTypes();
        tp::app::GameOptions o;
        o.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/assets";
        o.headless = true;
        o.persistentStore = dataDir.has_value();
        if (dataDir) o.dataDir = *dataDir;
        game = std::make_unique<tp::app::Game>(o);
        // The clips are registered with the runtime, so this has to wait until the game exists.
        trailpark::registerGameClips(rt());
    }

    tp::Runtime& rt() { return game->runtime(); }
    tp::PreferencesStore& prefs() { return rt().services().prefs(); }

    // The persistent audio manager, as the splash scene would leave it.
    trailpark::AudioManager& addAudioManager() {
        auto& obj = rt().world().createObject("AudioManager");
        auto& music = rt().world().createObject("Music", &obj).attach<tp::AudioSource>();
        auto& sfx = rt().world().createObject("Sfx", &obj).attach<tp::AudioSource>();
        auto& audio = obj.attach<trailpark::AudioManager>();
        // The manager reaches its two sources through references, so both are created first and
        // linked here by hand.
        audio.musicSource = music.ref<tp::AudioSource>();
        audio.sfxSource = sfx.ref<tp::AudioSource>();
        for (const char* name : {"Theme", "GamePlay"}) audio.musicSounds.push_back({name, rt().services().audio().findClip(name)});
        for (const char* name : {"Button", "Buy"}) audio.sfxSounds.push_back({name, rt().services().audio().findClip(name)});
        return audio;
    }

    // Builds a scene from text and makes it the active one. Returns the error text when building
    // or loading fails, and nullopt on success.
    std::optional<std::string> loadText(const std::string& text) {
        auto parsed = rt().world().loader().parseText("fixture.json", text);
        auto built = rt().world().loader().build(*parsed);
        if (auto* e = std::get_if<std::string>(&built)) return *e;
        // The staged scene is moved into the world, so it cannot be loaded a second time.
        return rt().world().loadSceneNowStaged(std::move(std::get<tp::SceneLoader::Staged>(built)));
    }
    std::optional<std::string> loadJson(const nlohmann::json& scene) { return loadText(scene.dump()); }
    // A scene of the game, by name.
    std::optional<std::string> loadScene(const std::string& name) { return rt().world().loadSceneNow(name); }
    // tests/fixtures/frontend/<name>.json
    std::optional<std::string> loadFixture(const std::string& name) {
        std::ifstream in(std::string(TRAILPARK_SOURCE_DIR) + "/tests/fixtures/frontend/" + name + ".json");
        std::stringstream ss;
        ss << in.rdbuf();
        return loadText(ss.str());
    }

    // Turns seconds into frames at 60 a second, rounded to the nearest: 2.1 seconds are 126
    // frames. Without the 0.5, a product just under a whole number would lose a frame.
    void runSeconds(double seconds) { rt().runFrames(int(seconds * 60 + 0.5)); }

    tp::Object& object(const std::string& path) {
        tp::Object* o = rt().world().findPath(path);
        // Throwing fails the test with the path in the message, where a null pointer would end the
        // whole run.
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    // Asks whether the object is visible with its parents taken into account, so a shown child of
    // a hidden panel counts as hidden.
    bool shown(const std::string& path) { return object(path).shownInTree(); }
    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).findComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + path);
        return *c;
    }

    // Looks for the clip among the recorded sounds and counts one-shot plays, so music under the
    // same name is no match.
    bool playedSfx(const std::string& clip) {
        for (auto& p : rt().services().audio().played())
            if (p.clip == clip && p.oneShot) return true;
        return false;
    }

    std::unique_ptr<tp::app::Game> game;
};
