// What a drive sounds like, measured in the mixdown of a headless run: the
// engine's note rises with speed, the tyres squeal in a slide, a knock is
// heard when the vehicle hits a wall, and the player's volumes at 0 leave a
// level silent. The mix of the drive is written to drive-mix.wav in the
// build tree to be listened to.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/Game.h"
#include "level/Manager.h"
#include "platform/AudioMixdown.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleFeedback.h"
#include "progress/AudioManager.h"
#include "progress/ProgressKeys.h"

namespace {

using tp::AudioMixdown;

// The strength of the mix at `hz` over [from, from + n) (one bin of a DFT).
double strength(const std::vector<float>& s, size_t from, size_t n, double hz) {
    double re = 0, im = 0, w = 2 * std::numbers::pi * hz / AudioMixdown::kRate;
    for (size_t i = 0; i < n && from + i < s.size(); ++i) {
        re += s[from + i] * std::cos(w * double(i));
        im += s[from + i] * std::sin(w * double(i));
    }
    return std::sqrt(re * re + im * im) / double(n);
}

// The loudest frequency between lo and hi Hz.
double peak(const std::vector<float>& s, size_t from, size_t n, double lo, double hi) {
    double best = 0, at = lo;
    for (double f = lo; f <= hi; f += 1) {
        double e = strength(s, from, n, f);
        if (e > best) best = e, at = f;
    }
    return at;
}

double loudness(const std::vector<float>& s, size_t from, size_t n) {
    double e = 0;
    for (size_t i = 0; i < n && from + i < s.size(); ++i) e += double(s[from + i]) * s[from + i];
    return std::sqrt(e / double(std::max<size_t>(1, n)));
}

class DriveSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Log::setEcho(false);
        tp::app::GameOptions o;
        o.persistentStore = false;
        o.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/assets";
        game = std::make_unique<tp::app::Game>(o);
        auto device = std::make_unique<AudioMixdown>();
        mix = device.get();
        tp::switchAudioDevice(rt(), std::move(device));
    }
    void TearDown() override { tp::Log::setEcho(true); }
    tp::Runtime& rt() { return game->runtime(); }

    // The test level with the vehicle let go, the player's volumes as given.
    tp::VehicleController* startLevel(float music, float sound) {
        rt().services().prefs().setInt(trailpark::keys::Selectlevel, 6);
        EXPECT_EQ(rt().world().loadSceneNow("0"), std::nullopt);
        rt().frame();
        auto* audio = trailpark::AudioManager::Instance.get();
        audio->musicvalue = music;
        audio->soundvalue = sound;
        EXPECT_EQ(rt().world().loadSceneNow("LevelTest"), std::nullopt);
        rt().runFrames(2);
        if (auto* start = rt().world().findPath("LevelManager/Canvas/Objective/Card/Start"))
            start->findComponent<tp::Button>()->click();
        rt().runFrames(2);
        auto* m = trailpark::Manager::Instance.get();
        return m && m->Player ? m->Player->findComponent<tp::VehicleController>() : nullptr;
    }

    std::unique_ptr<tp::app::Game> game;
    AudioMixdown* mix = nullptr;
};

TEST_F(DriveSoundTest, TheEnginesNoteRisesWithSpeedAndSlidesAndKnocksAreHeard) {
    auto* car = startLevel(0, 1);
    ASSERT_NE(car, nullptr);
    // Only the vehicle: the effects (coins) and the cow keep quiet.
    for (auto* s : rt().world().findAll<tp::AudioSource>(true))
        if (s->object().name != tp::VehicleController::kAudioObjectName) s->mute = true;
    const size_t begin = mix->samples().size();
    const size_t window = AudioMixdown::kRate * 3 / 10;
    struct Heard { size_t at; float speed, expected; };
    std::vector<Heard> run;
    auto* engine = rt().world().findPath("Player/All Audio Sources");
    (void)engine;
    // Full throttle from rest, straight ahead.
    car->throttleInput = 1;
    for (int f = 0; f < 60 * 5; ++f) {
        rt().frame();
        if (f % 18 == 0) {
            auto* src = car->object().find(tp::VehicleController::kAudioObjectName)->findComponent<tp::AudioSource>();
            run.push_back({mix->samples().size(), std::abs(car->speedKmh), 55.0f * src->pitch});
        }
    }
    ASSERT_GT(run.back().speed, 30) << "the vehicle got going";
    // The engine's note is the loudest low tone of the mix, where its pitch puts it.
    int onNote = 0;
    for (const Heard& h : run) {
        double f = peak(mix->samples(), h.at, window, 30, 130);
        onNote += std::abs(f - h.expected) < h.expected * 0.1;
    }
    EXPECT_GE(onNote, int(run.size()) * 3 / 4);
    double early = peak(mix->samples(), run[1].at, window, 30, 130);
    double late = peak(mix->samples(), run.back().at, window, 30, 130);
    EXPECT_GT(late, early * 1.3) << "from " << early << " Hz to " << late << " Hz";

    // A handbrake turn at speed: the squeal (around 820 Hz) comes up.
    size_t before = mix->samples().size() - window;
    double quiet = strength(mix->samples(), before, window, 820);
    car->handbrake = true;
    car->steerInput = 1;
    rt().runFrames(40);
    double squeal = strength(mix->samples(), mix->samples().size() - window, window, 820);
    EXPECT_GT(squeal, quiet * 3) << "slip " << car->object().findComponent<tp::VehicleFeedback>()->voices().skidVolume;
    car->handbrake = false;
    car->steerInput = 0;

    // A wall across the way: the knock is heard the moment it is hit.
    const tp::Transform& t = car->object().transform();
    tp::Vec3 ahead = t.forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    auto& wall = rt().world().createObject("Wall");
    wall.transform().setPositionAndRotation(t.position() + ahead * 12.0f + tp::Vec3(0, 1.5f, 0), t.rotation());
    wall.attach<tp::BoxCollider>().size = {30, 3, 1};
    rt().runFrames(2);
    mix->clearPlayed();
    for (int f = 0; f < 180 && mix->played().empty(); ++f) rt().frame();
    ASSERT_FALSE(mix->played().empty()) << "no knock";
    EXPECT_EQ(mix->played()[0].clip, "Impact");
    size_t hit = mix->samples().size();
    rt().runFrames(6);
    EXPECT_GT(loudness(mix->samples(), hit, window / 3), loudness(mix->samples(), hit - window, window) * 1.5);
    EXPECT_TRUE(mix->writeWav(std::string(TRAILPARK_BINARY_DIR) + "/drive-mix.wav"));
    (void)begin;
}

TEST_F(DriveSoundTest, MusicAndSoundAtZeroLeaveTheLevelSilent) {
    auto* car = startLevel(0, 0);
    ASSERT_NE(car, nullptr);
    const size_t begin = mix->samples().size();
    car->throttleInput = 1;
    rt().runFrames(60 * 3);
    car->handbrake = true;
    car->steerInput = 1;
    rt().runFrames(60);
    EXPECT_GT(mix->samples().size() - begin, size_t(AudioMixdown::kRate * 3));
    float loudest = 0;
    for (size_t i = begin; i < mix->samples().size(); ++i) loudest = std::max(loudest, std::abs(mix->samples()[i]));
    EXPECT_EQ(loudest, 0.0f);
    // And with the volumes up, the same drive is heard.
    trailpark::AudioManager::Instance->soundvalue = 1;
    size_t from = mix->samples().size();
    rt().runFrames(30);
    EXPECT_GT(loudness(mix->samples(), from, mix->samples().size() - from), 0.01);
}

}  // namespace
