#include "ClientTestSupport.h"

#include <cmath>

#include "app/client/SdlMixerAudio.h"
#include "platform/AudioSource.h"
#include "platform/Object.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace tp::client {
namespace {

using test::fixtureAssets;

ClipPtr tone(const std::string& name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = 22050;
    c->samples.resize(size_t(seconds * 22050));
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = 0.3f * std::sin(float(i) * 0.05f);
    return c;
}

// A runtime whose audio device is the mixer (on SDL's dummy driver in tests).
class SdlMixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No sound card in tests; CTest's environment list keeps only the video driver.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        app::registerAllTypes();
        Log::setEcho(false);
        auto device = std::make_unique<SdlMixerAudio>();
        mixer = device.get();
        if (!mixer->open()) GTEST_SKIP() << "no audio driver";
        Runtime::Config cfg;
        cfg.assetsDir = fixtureAssets();
        cfg.audio = std::move(device);
        rt = std::make_unique<Runtime>(std::move(cfg));
        rt->services().audio().registerClip(tone("Engine", 0.5f));
        rt->services().audio().registerClip(tone("Coin", 0.2f));
        auto& o = rt->world().createObject("Car");
        source = &o.attach<AudioSource>();
        source->clip = rt->services().audio().findClip("Engine");
        source->loop = true;
        source->volume = 0.5f;
    }
    void TearDown() override { Log::setEcho(true); }

    std::unique_ptr<Runtime> rt;
    SdlMixerAudio* mixer = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(SdlMixerAudioTest, ASourcePlaysOnItsChannelAtItsVolumeAndStops) {
    source->play();
    int ch = mixer->channelOf(*source);
    ASSERT_GE(ch, 0);
    EXPECT_TRUE(mixer->channelPlaying(ch));
    EXPECT_EQ(mixer->channelVolume(ch), 64);
    source->volume = 0.25f;
    mixer->update();
    EXPECT_EQ(mixer->channelVolume(ch), 32);
    source->mute = true;
    mixer->update();
    EXPECT_EQ(mixer->channelVolume(ch), 0);
    source->play();  // again: the same sound restarts, it does not double
    EXPECT_EQ(mixer->channelOf(*source), ch);
    source->stop();
    EXPECT_EQ(mixer->channelOf(*source), -1);
    EXPECT_FALSE(mixer->channelPlaying(ch));
    // Played like the recording device, so the game's checks hold with sound on.
    ASSERT_EQ(mixer->played().size(), 2u);
    EXPECT_EQ(mixer->played()[0].clip, "Engine");
}

TEST_F(SdlMixerAudioTest, OneShotsLayerOverTheSourceAndClipsConvertOnce) {
    source->play();
    int ch = mixer->channelOf(*source);
    source->playOnce(rt->services().audio().findClip("Coin"));
    source->playOnce(rt->services().audio().findClip("Coin"));
    EXPECT_EQ(mixer->channelOf(*source), ch);
    int playing = 0;
    for (int c = 0; c < SdlMixerAudio::kChannels; ++c) playing += mixer->channelPlaying(c);
    EXPECT_EQ(playing, 3);
    EXPECT_EQ(mixer->cachedChunks(), 2u);
}

TEST_F(SdlMixerAudioTest, TheGlobalPauseHoldsEverySoundAndNewOnes) {
    source->play();
    int ch = mixer->channelOf(*source);
    rt->services().audio().setPaused(true);
    EXPECT_FALSE(mixer->channelPlaying(ch));
    source->playOnce(rt->services().audio().findClip("Coin"));
    int playing = 0;
    for (int c = 0; c < SdlMixerAudio::kChannels; ++c) playing += mixer->channelPlaying(c);
    EXPECT_EQ(playing, 0);
    rt->services().audio().setPaused(false);
    EXPECT_TRUE(mixer->channelPlaying(ch));
}

TEST_F(SdlMixerAudioTest, ADestroyedSourceFallsSilent) {
    source->play();
    int ch = mixer->channelOf(*source);
    rt->world().destroy(source->object());
    rt->frame();
    mixer->update();
    EXPECT_FALSE(mixer->channelPlaying(ch));
}

TEST_F(SdlMixerAudioTest, ThePitchPicksTheNearestSemitoneAndChangesChunkOnlyPastItsEdge) {
    source->play();
    int ch = mixer->channelOf(*source);
    ASSERT_GE(ch, 0);
    const size_t plain = mixer->channelBytes(ch);
    EXPECT_FLOAT_EQ(mixer->channelPitch(ch), 1.0f);
    // The engine's range runs from 0.7 at idle to 1.8 flat out.
    struct Case {
        float pitch;
        float heard;
    } cases[] = {{1.8f, std::exp2(10 / 12.0f)}, {1.25f, std::exp2(4 / 12.0f)}, {0.7f, std::exp2(-6 / 12.0f)}};
    for (const Case& c : cases) {
        source->pitch = c.pitch;
        mixer->update();
        EXPECT_EQ(mixer->channelOf(*source), ch) << c.pitch;
        EXPECT_TRUE(mixer->channelPlaying(ch)) << c.pitch;
        EXPECT_NEAR(mixer->channelPitch(ch), c.heard, 1e-4f) << c.pitch;
        // Faster playback is a shorter chunk of the same clip.
        EXPECT_NEAR(double(mixer->channelBytes(ch)) / double(plain), 1.0 / c.heard, 0.02) << c.pitch;
    }
    // A wobble across the middle of two semitones keeps the chunk playing.
    const float heard = mixer->channelPitch(ch);
    source->pitch = 0.7f * std::exp2(0.8f / 12.0f);  // nearer the next semitone up, not past the margin
    mixer->update();
    EXPECT_FLOAT_EQ(mixer->channelPitch(ch), heard);
    // Back at 1 the first chunk is used again, not made anew.
    size_t made = mixer->cachedChunks();
    source->pitch = 1;
    mixer->update();
    EXPECT_FLOAT_EQ(mixer->channelPitch(ch), 1.0f);
    EXPECT_EQ(mixer->channelBytes(ch), plain);
    EXPECT_EQ(mixer->cachedChunks(), made);
}

TEST_F(SdlMixerAudioTest, SoundsPlayedOnceTakeTheirSourcesPitchAndKeepIt) {
    source->loop = false;
    source->pitch = 1.5f;
    source->play();
    source->playOnce(rt->services().audio().findClip("Coin"));
    int own = mixer->channelOf(*source), shot = -1;
    ASSERT_GE(own, 0);
    for (int c = 0; c < SdlMixerAudio::kChannels; ++c)
        if (c != own && mixer->channelPlaying(c)) shot = c;
    ASSERT_GE(shot, 0);
    const float fifth = std::exp2(7 / 12.0f);
    EXPECT_NEAR(mixer->channelPitch(own), fifth, 1e-4f);
    EXPECT_NEAR(mixer->channelPitch(shot), fifth, 1e-4f);
    // Changing chunk would start them again from the beginning.
    source->pitch = 1;
    mixer->update();
    EXPECT_NEAR(mixer->channelPitch(own), fifth, 1e-4f);
    EXPECT_NEAR(mixer->channelPitch(shot), fifth, 1e-4f);
}

}  // namespace
}  // namespace tp::client
