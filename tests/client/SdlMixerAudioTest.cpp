#include "ClientTestSupport.h"

#include <cmath>

#include "app/client/SdlMixerAudio.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"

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
        app::registerAllTypes();
        Log::setEcho(false);
        auto device = std::make_unique<SdlMixerAudio>();
        mixer = device.get();
        if (!mixer->open()) GTEST_SKIP() << "no audio driver";
        Runtime::Config cfg;
        cfg.assetsDir = fixtureAssets();
        cfg.audio = std::move(device);
        rt = std::make_unique<Runtime>(std::move(cfg));
        rt->audio().registerClip(tone("Engine", 0.5f));
        rt->audio().registerClip(tone("Coin", 0.2f));
        auto& o = rt->createObject("Car");
        source = &o.AddComponent<AudioSource>();
        source->clip = rt->audio().findClip("Engine");
        source->loop = true;
        source->volume = 0.5f;
    }
    void TearDown() override { Log::setEcho(true); }

    std::unique_ptr<Runtime> rt;
    SdlMixerAudio* mixer = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(SdlMixerAudioTest, ASourcePlaysOnItsChannelAtItsVolumeAndStops) {
    source->Play();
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
    source->Play();  // again: the same sound restarts, it does not double
    EXPECT_EQ(mixer->channelOf(*source), ch);
    source->Stop();
    EXPECT_EQ(mixer->channelOf(*source), -1);
    EXPECT_FALSE(mixer->channelPlaying(ch));
    // Played like the recording device, so the game's checks hold with sound on.
    ASSERT_EQ(mixer->played().size(), 2u);
    EXPECT_EQ(mixer->played()[0].clip, "Engine");
}

TEST_F(SdlMixerAudioTest, OneShotsLayerOverTheSourceAndClipsConvertOnce) {
    source->Play();
    int ch = mixer->channelOf(*source);
    source->PlayOneShot(rt->audio().findClip("Coin"));
    source->PlayOneShot(rt->audio().findClip("Coin"));
    EXPECT_EQ(mixer->channelOf(*source), ch);
    int playing = 0;
    for (int c = 0; c < SdlMixerAudio::kChannels; ++c) playing += mixer->channelPlaying(c);
    EXPECT_EQ(playing, 3);
    EXPECT_EQ(mixer->cachedChunks(), 2u);
}

TEST_F(SdlMixerAudioTest, TheGlobalPauseHoldsEverySoundAndNewOnes) {
    source->Play();
    int ch = mixer->channelOf(*source);
    rt->audio().setPaused(true);
    EXPECT_FALSE(mixer->channelPlaying(ch));
    source->PlayOneShot(rt->audio().findClip("Coin"));
    int playing = 0;
    for (int c = 0; c < SdlMixerAudio::kChannels; ++c) playing += mixer->channelPlaying(c);
    EXPECT_EQ(playing, 0);
    rt->audio().setPaused(false);
    EXPECT_TRUE(mixer->channelPlaying(ch));
}

TEST_F(SdlMixerAudioTest, ADestroyedSourceFallsSilent) {
    source->Play();
    int ch = mixer->channelOf(*source);
    rt->Destroy(source->gameObject());
    rt->frame();
    mixer->update();
    EXPECT_FALSE(mixer->channelPlaying(ch));
}

}  // namespace
}  // namespace tp::client
