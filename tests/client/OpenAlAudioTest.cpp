#include "ClientTestSupport.h"

#include <cmath>

#include "app/client/OpenAlAudio.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Object.h"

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

// A runtime whose audio device is OpenAL (its silent output in tests).
class OpenAlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No sound card in tests; CTest's environment names the silent output too.
        setenv("ALSOFT_DRIVERS", "null", 0);
        app::registerAllTypes();
        Log::setEcho(false);
        auto device = std::make_unique<OpenAlAudio>();
        al = device.get();
        if (!al->open()) GTEST_SKIP() << "no OpenAL output";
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
    OpenAlAudio* al = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(OpenAlAudioTest, ASourceIsFollowedInVolumePitchAndTheSoundVolumeUntilItStops) {
    source->play();
    auto h = al->heard(*source);
    EXPECT_TRUE(h.playing);
    EXPECT_FLOAT_EQ(h.gain, 0.5f);
    EXPECT_TRUE(h.relative);
    // Continuous pitch: no rounding to a step.
    source->pitch = 1.37f;
    rt->services().audio().setSoundVolume(0.5f);
    rt->frame();
    h = al->heard(*source);
    EXPECT_FLOAT_EQ(h.pitch, 1.37f);
    EXPECT_FLOAT_EQ(h.gain, 0.25f);
    // A source that carries the player's volume itself ignores the sound volume.
    source->followsSoundVolume = false;
    source->mute = true;
    rt->frame();
    EXPECT_FLOAT_EQ(al->heard(*source).gain, 0.0f);
    source->mute = false;
    rt->frame();
    EXPECT_FLOAT_EQ(al->heard(*source).gain, 0.5f);
    source->play();  // again: the same sound restarts, it does not double
    source->playOnce(rt->services().audio().findClip("Coin"));
    EXPECT_EQ(al->buffers(), 2u);
    source->stop();
    EXPECT_FALSE(al->heard(*source).playing);
    // Played like the recording device, so the game's checks hold with sound on.
    ASSERT_EQ(al->played().size(), 3u);
    EXPECT_EQ(al->played()[0].clip, "Engine");
}

TEST_F(OpenAlAudioTest, ASpatialSourceIsHeardFromTheCameraAndFadesWithDistance) {
    auto& cam = rt->world().createObject("Camera");
    cam.attach<Camera>();
    cam.transform().localPosition = {0, 0, 0};
    source->spatial = true;
    source->object().transform().localPosition = {3, 0, 24};  // ahead and to the right
    source->play();
    rt->frame();
    auto h = al->heard(*source);
    EXPECT_FALSE(h.relative);
    // The world is left-handed, OpenAL's right-handed: ahead is -z there.
    EXPECT_FLOAT_EQ(h.position.x, 3);
    EXPECT_FLOAT_EQ(h.position.z, -24);
    float d = std::sqrt(3.0f * 3 + 24 * 24);
    EXPECT_NEAR(h.gain, 0.5f * AudioDevice::kNearDistance / d, 1e-4f);
}

TEST_F(OpenAlAudioTest, ThePauseHoldsEverySoundAndADestroyedSourceFallsSilent) {
    source->play();
    rt->services().audio().setPaused(true);
    EXPECT_FALSE(al->heard(*source).playing);
    rt->services().audio().setPaused(false);
    EXPECT_TRUE(al->heard(*source).playing);
    source->pause();
    rt->frame();
    EXPECT_FALSE(al->heard(*source).playing);
    source->resume();
    rt->frame();
    EXPECT_TRUE(al->heard(*source).playing);
    const AudioSource& gone = *source;
    rt->world().destroy(source->object());
    rt->frame();
    rt->frame();
    EXPECT_FALSE(al->heard(gone).playing);
}

}  // namespace
}  // namespace tp::client
