/*
 * Runs the audio manager inside a real runtime on the level fixture and checks what it plays,
 * mutes and logs. Setup loads the Splash scene, whose manager starts the theme, so each test
 * begins with one music start already on record. The tests then call the manager directly and read
 * the outcome from its two sources, from the audio service's list of played clips, or from the
 * log. The last test leaves the manager aside and examines the samples of the registered clips.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "platform/AudioSource.h"
#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "progress/AudioManager.h"
#include "progress/AudioOnOff.h"
#include "progress/GameClips.h"
#include "progress/ProgressTypes.h"
#include "support/RuntimeHarness.h"

using trailpark::AudioManager;

namespace {

// The level fixture's splash scene holds an audio manager with both tables.
class AudioManagerTest : public ::testing::Test {
protected:
    // The types and clips are registered before Splash is loaded, since the scene's manager starts
    // the theme by name. The loaders give back an error, so a false result means success. A failed
    // assertion here keeps the test body from running, so tests may use the audio pointer
    // unchecked.
    void SetUp() override {
        tp::registerPlatformTypes();
        trailpark::registerProgressTypes();
        capture.start();
        rt = tp::harness::makeRuntime("tests/fixtures/level");
        trailpark::registerGameClips(*rt);
        ASSERT_FALSE(rt->world().loader().loadBuildList());
        ASSERT_FALSE(rt->world().loadSceneNow("Splash"));
        rt->frame();
        audio = AudioManager::Instance.get();
        ASSERT_NE(audio, nullptr);
    }
    // Music is recorded with oneShot false and effects with oneShot true, so the flag tells a
    // started track from an effect of the same name.
    int plays(const std::string& clip, bool oneShot) {
        int n = 0;
        for (auto& p : rt->services().audio().played())
            if (p.clip == clip && p.oneShot == oneShot) ++n;
        return n;
    }

    // Declared before the runtime, so it is destroyed after it and outlives the runtime's
    // shutdown.
    tp::harness::LogCapture capture;
    std::unique_ptr<tp::Runtime> rt;
    // Not owned: it points at the manager inside the runtime's world and stays valid across scene
    // loads because that manager's object is persistent.
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, FirstRunKeepsTheScreenOnAndPlaysTheTheme) {
    EXPECT_EQ(rt->services().system().screenSleep, tp::ScreenSleep::Never);
    EXPECT_EQ(audio->musicSource->clip->name, "Theme");
    EXPECT_TRUE(audio->musicSource->isPlaying);
    EXPECT_TRUE(audio->object().persistent());
}

TEST_F(AudioManagerTest, ALaterCopyRemovesItselfAndTheMusicPlaysOn) {
    // Marks the first manager, so that a copy taking its place or resetting its flags would be
    // noticed.
    audio->steering = true;
    rt->runFrames(30);
    double playedFor = audio->musicSource->time;
    ASSERT_FALSE(rt->world().loadSceneNow("Splash"));  // the first scene again: a second manager
    rt->frame();
    EXPECT_EQ(AudioManager::Instance.get(), audio);
    EXPECT_EQ(rt->world().findAll<AudioManager>(true).size(), 1u);
    EXPECT_TRUE(audio->steering) << "the first one's flags stay in force";
    // The single start is the one from setup; a second would mean the new copy had played the
    // theme before it went.
    EXPECT_EQ(plays("Theme", false), 1) << "no restart";
    EXPECT_GT(audio->musicSource->time, playedFor);
}

TEST_F(AudioManagerTest, PlayMusicRestartsTheClipAlreadyPlaying) {
    rt->runFrames(30);
    audio->PlayMusic("Theme");
    // One start from setup and one from this call. No frame has run since the call, so the time is
    // still exactly 0.
    EXPECT_EQ(plays("Theme", false), 2);
    EXPECT_EQ(audio->musicSource->time, 0);
    audio->PlayMusic("GamePlay");
    EXPECT_EQ(audio->musicSource->clip->name, "GamePlay");
}

TEST_F(AudioManagerTest, AMissingNameOnlyLogs) {
    audio->PlayMusic("Polka");
    EXPECT_TRUE(tp::Log::contains("Sound Not Found"));
    EXPECT_EQ(audio->musicSource->clip->name, "Theme");
    EXPECT_TRUE(audio->musicSource->isPlaying);
    // Clears the first message, or the next check would pass on it even if PlaySFX logged nothing.
    tp::Log::clear();
    audio->PlaySFX("theme");  // names are case-sensitive, and tables separate
    EXPECT_TRUE(tp::Log::contains("Sound Not Found"));
}

TEST_F(AudioManagerTest, TwoEffectsInOneFrameBothSound) {
    audio->PlaySFX("Coin");
    audio->PlaySFX("Coin");
    audio->PlaySFX("Button");
    // No frame runs between the calls, so a second effect that replaced or merged with the first
    // would leave a count of 1.
    EXPECT_EQ(plays("Coin", true), 2);
    EXPECT_EQ(plays("Button", true), 1);
}

TEST_F(AudioManagerTest, TogglesAndVolumesActOnTheirOwnSource) {
    audio->ToggleMusic();
    EXPECT_TRUE(audio->musicSource->mute);
    EXPECT_FALSE(audio->sfxSource->mute);
    audio->ToggleSound();
    // The second music toggle undoes the first while the effects stay muted, which shows that the
    // two flags are separate.
    audio->ToggleMusic();
    EXPECT_FALSE(audio->musicSource->mute);
    EXPECT_TRUE(audio->sfxSource->mute);
    audio->MusicVolumes(0.3f);
    audio->SoundVolumes(0.9f);
    EXPECT_FLOAT_EQ(audio->musicSource->volume, 0.3f);
    EXPECT_FLOAT_EQ(audio->sfxSource->volume, 0.9f);
}

TEST_F(AudioManagerTest, AudioOnOffPausesAllSoundWhileShown) {
    auto& panel = rt->world().createObject("Settings");
    panel.attach<trailpark::AudioOnOff>();
    // Attaching to a panel already shown pauses the sound at once, without a frame in between;
    // hiding and showing then undo and repeat it.
    EXPECT_TRUE(rt->services().audio().paused());
    panel.setShown(false);
    EXPECT_FALSE(rt->services().audio().paused());
    panel.setShown(true);
    EXPECT_TRUE(rt->services().audio().paused());
}

TEST_F(AudioManagerTest, TheGamesClipsAreSynthesisedDistinctAndLoopable) {
    auto& lib = rt->services().audio();
    // A set drops equal values, so four entries at the end prove that no two tracks have the same
    // number of samples.
    std::set<size_t> musicLengths;
    for (const char* name : {"Theme", "GamePlay", "GamePlay2", "Cutscene"}) {
        auto clip = lib.findClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GE(clip->length(), 2.0) << name;
        EXPECT_LE(clip->length(), 10.0) << name;
        musicLengths.insert(clip->samples.size());
        // A loop must not click: it starts and ends near silence.
        EXPECT_LT(std::abs(clip->samples.front()), 0.05f) << name;
        EXPECT_LT(std::abs(clip->samples.back()), 0.05f) << name;
    }
    EXPECT_EQ(musicLengths.size(), 4u);
    for (const char* name : {"Button", "Buy", "Coin", "Victory", "Defeat", "Engine"}) {
        auto clip = lib.findClip(name);
        ASSERT_NE(clip, nullptr) << name;
        // The loudest sample must lie above 0.1, so the clip is not near silence, and at most 1,
        // which is full scale.
        float peak = 0;
        for (float s : clip->samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    auto engine = lib.findClip("Engine");
    // On a loop the last sample is followed by the first, so only their difference matters: ends
    // at 0.40 and 0.42 pass, though neither is near silence.
    float jump = std::abs(engine->samples.front() - engine->samples.back());
    EXPECT_LT(jump, 0.05f) << "the engine hum wraps around smoothly";
}

}  // namespace
