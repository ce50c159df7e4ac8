/*
 * Plays cutscenes inside a small arena level and checks what they change while they run and what
 * they give back afterwards. A test calls startLevel, which builds the arena and the extra
 * objects, then addCutscene, sets flags on the events component it gets back, and starts the
 * director. The director's activation track shows the receiver object at the start and hides it at
 * the end, and the checks read the level's state on both sides of that moment. Time moves only
 * through runSeconds, so each wait is chosen to land just before or just after a known point. The
 * last tests call triggers, manager methods and signal methods directly.
 */
#include "LevelFixture.h"
#include "level/AnimalTimelineEvents.h"
#include "level/AnimalTrigger.h"
#include "level/TimeLineEvents.h"
#include "platform/physics/VehicleController.h"
#include "level/TimelineTrigger.h"
#include "platform/Button.h"
#include "platform/CutscenePlayer.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "platform/physics/VehicleCamera.h"

using trailpark::AnimalTimelineEvents;
using trailpark::TimeLineEvents;

namespace {

// The arena with what the cutscenes use and the arena lacks (a skip button,
// the bars, an ad panel, a cutscene camera), and a cutscene built as the
// levels build theirs: a director whose activation track shows the receiver
// for the whole cutscene.
class CutsceneTest : public LevelTest {
protected:
    // The analytics fake goes in before a test can call startLevel, so its list of events covers
    // the level from the start.
    void SetUp() override {
        LevelTest::SetUp();
        analytics = &addFake<FakeAnalytics>("Analytics");
    }

    // The preference is written before the arena starts, and the manager's fields are filled in
    // afterwards because the manager comes with the arena. The index is not the number in the
    // analytics names: the cases here pair 7 with start_level_4, 8 with start_level_5 and 10 with
    // start_level_7, while completing at 10 reports complete_level_6.
    void startLevel(int selectlevel = 10) {
        prefs().setInt("Selectlevel", selectlevel);
        startArena();
        auto& m = manager();
        auto& skip = rt->world().createObject("Skip", &obj("Hud"));
        skipButton = &skip.attach<tp::Button>();
        // Hidden to begin with, so that a visible button later can only be the cutscene's doing.
        skip.setShown(false);
        m.timelineSkipBtn = skipButton->ref<tp::Button>();
        auto& bars = rt->world().createObject("Bars", &obj("Hud"));
        bar = &rt->world().createObject("Top", &bars).attach<tp::Tween>();
        bar->id = "Bars";
        bar->to = {0, -140, 0};
        m.cinematicBars = bars.ref();
        auto& ad = rt->world().createObject("GameAd", &obj("Hud"));
        ad.setShown(false);
        m.GameAdPanel = ad.ref();
        brain = &rt->world().createObject("CutsceneCamera");
        brain->setShown(false);
        // Driving: the engine sound and the animals are on.
        m.rccaudio->setShown(true);
        m.AnimalVoiceOn();
        // Drops whatever sounds were logged while the level was set up, so that engineStarts
        // counts from here.
        rt->services().audio().clearPlayed();
    }

    // Needs startLevel first, since it uses the world, the arena camera and the cutscene camera
    // made there. Flags such as CompleteTimeline are set on the returned component before Play,
    // while the receiver is still hidden. A second call would point director and receiver at the
    // new pair.
    template <class Events = TimeLineEvents>
    Events& addCutscene(float duration = 4) {
        auto& d = rt->world().createObject("Director");
        director = &d.attach<tp::CutscenePlayer>();
        director->duration = duration;
        receiver = &rt->world().createObject("Events", &d);
        // Hidden before the component is attached: a component on a hidden object is not created
        // until the object is first shown, so the fields below are in place by the time its
        // lifecycle calls run.
        receiver->setShown(false);
        auto& e = receiver->attach<Events>();
        e.director = director->ref<tp::CutscenePlayer>();
        e.RCCcamera = obj("Camera").ref();
        e.brainCamera = brain->ref();
        // This track ties the receiver to the playing time: the tests see it shown right after
        // Play and hidden once the duration has passed.
        director->activationTracks.push_back({receiver->ref()});
        return e;
    }

    // A frozen vehicle is one whose body is kinematic, so physics no longer moves it. The vehicle
    // is looked up on every call.
    bool frozen() { return vehicle()->findComponent<tp::Body>()->kinematic; }
    // One cow stands for all the animals: its audio source is enabled while they may be heard.
    bool animalsHeard() { return obj("Cow").findComponent<tp::AudioSource>()->enabled(); }
    // Each comparison adds 0 or 1, so the result is the number of matching entries logged since
    // the list was last cleared.
    int engineStarts() {
        int n = 0;
        // The start sound, not the running engine's loop coming back with its audio object.
        for (auto& p : rt->services().audio().played()) n += p.clip == "Engine" && p.source != tp::VehicleController::kAudioObjectName;
        return n;
    }
    std::string music() { return audio().musicSource->clip->name; }

    // None of these pointers owns its target. analytics is set in SetUp, the button, bar and brain
    // in startLevel, the last two in addCutscene; until then they are null and must not be used.
    FakeAnalytics* analytics = nullptr;
    tp::Button* skipButton = nullptr;
    tp::Tween* bar = nullptr;
    tp::Object* brain = nullptr;
    tp::CutscenePlayer* director = nullptr;
    tp::Object* receiver = nullptr;
};

// The music is the track expected after the cutscene; during it every intro plays "Cutscene".
struct IntroCase {
    int selectlevel;
    const char* event;
    const char* music;
};

class IntroCutscene : public CutsceneTest, public ::testing::WithParamInterface<IntroCase> {};

TEST_P(IntroCutscene, FreezesTheLevelWhileItPlaysAndStartsItAtTheEnd) {
    startLevel(GetParam().selectlevel);
    addCutscene();  // no cutscene cameras: they may be left out
    director->Play();
    EXPECT_EQ(music(), "Cutscene");
    EXPECT_FALSE(shown("Hud/Controls"));
    EXPECT_TRUE(bar->playing && !bar->backwards) << "the bars slide in";
    EXPECT_TRUE(frozen());
    EXPECT_FALSE(manager().rccaudio->shownSelf());
    EXPECT_FALSE(animalsHeard());
    EXPECT_FALSE(shown("Camera"));
    EXPECT_TRUE(brain->shownSelf());
    EXPECT_FALSE(skipButton->object().shownSelf()) << "an early intro cannot be skipped";
    // The start event belongs to the end of the intro, so nothing may have been sent yet.
    EXPECT_TRUE(analytics->events.empty());

    runSeconds(3.9);
    EXPECT_TRUE(receiver->shownSelf());
    runSeconds(0.2);
    EXPECT_FALSE(receiver->shownSelf());
    EXPECT_EQ(analytics->events, std::vector<std::string>{GetParam().event});
    EXPECT_EQ(music(), GetParam().music);
    EXPECT_TRUE(shown("Hud/Controls"));
    EXPECT_TRUE(bar->backwards) << "the bars slide out";
    EXPECT_FALSE(frozen());
    // The start sound plays as soon as the intro ends, while the looping engine audio is still
    // off; the two are told apart by the source in the sound log.
    EXPECT_EQ(engineStarts(), 1);
    EXPECT_TRUE(animalsHeard());
    EXPECT_TRUE(shown("Camera"));
    EXPECT_FALSE(brain->shownSelf());
    EXPECT_FALSE(manager().rccaudio->shownSelf());
    // Brings the time to about 1.15 seconds after the end, just past the one-second delay.
    runSeconds(1.05);
    EXPECT_TRUE(manager().rccaudio->shownSelf()) << "the engine sound is back a second later";
}

// The name function makes Index7 and Index8; test names must be unique and may hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(BuildIndex, IntroCutscene,
                         ::testing::Values(IntroCase{7, "md_1_start_level_4", "GamePlay2"},
                                           IntroCase{8, "md_1_start_level_5", "GamePlay"}),
                         [](const auto& info) { return "Index" + std::to_string(info.param.selectlevel); });

// Skipping does not stop the director but moves it close to its end, so the usual end steps run by
// themselves and only once. With After5LevelTimeline set, the button is offered, and the engine
// and animals stay silent afterwards.
TEST_F(CutsceneTest, SkippingALaterIntroEndsItOnItsOwnAndLeavesTheEngineToTheObjectivePanel) {
    startLevel();
    auto& intro = addCutscene(6);
    intro.After5LevelTimeline = true;
    int ends = 0;
    intro.On_Timeline_End.addCall([&] { ++ends; });
    director->Play();
    runSeconds(1);
    ASSERT_TRUE(skipButton->object().shownSelf());
    EXPECT_EQ(skipButton->onClick.listenerCount(), 1u);
    ASSERT_TRUE(skipButton->click());
    // 6 seconds less a tenth gives 5.9; the 0.2 seconds run below carry the cutscene past 6.
    EXPECT_FLOAT_EQ(director->time, 6 - 0.1f);
    EXPECT_TRUE(receiver->shownSelf()) << "the last tenth of a second still plays";
    EXPECT_EQ(ends, 0);
    runSeconds(0.2);
    EXPECT_FALSE(receiver->shownSelf());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(skipButton->object().shownSelf());
    // The listener has to go with the button, or a later cutscene sharing it would be skipped
    // through two listeners.
    EXPECT_EQ(skipButton->onClick.listenerCount(), 0u);
    EXPECT_EQ(analytics->events, std::vector<std::string>{"md_1_start_level_7"});
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(shown("Hud/Controls"));
    // Longer than the one-second delay of an ordinary intro, so an engine return that was merely
    // late would show up here.
    runSeconds(1.5);
    EXPECT_EQ(engineStarts(), 0);
    EXPECT_FALSE(manager().rccaudio->shownSelf());
    EXPECT_FALSE(animalsHeard());
    runSeconds(5);
    EXPECT_EQ(ends, 1) << "the end steps ran once";
}

// The controls and bars return as after an intro, but the vehicle stays kinematic and the engine
// off, since the level is over.
TEST_F(CutsceneTest, ACompletionCutsceneCompletesTheLevelAndLeavesTheVehicleFrozenAndSilent) {
    startLevel();
    auto& finish = addCutscene(3);
    finish.CompleteTimeline = true;
    // Bound by names, as a scene file would do it: the target object, its component type, the
    // method and no arguments. manager().check turning true below shows that the call arrived.
    finish.On_Timeline_End.persistent.push_back({obj("GameManager").ref(), "Manager", "LevelComplete", {}});
    director->Play();
    runSeconds(3.1);
    EXPECT_FALSE(receiver->shownSelf());
    EXPECT_TRUE(manager().check);
    EXPECT_EQ(analytics->events, std::vector<std::string>{"md_1_complete_level_6"}) << "no start event";
    EXPECT_TRUE(shown("Hud/Controls"));
    EXPECT_TRUE(bar->backwards);
    EXPECT_TRUE(frozen());
    runSeconds(1.5);
    EXPECT_EQ(engineStarts(), 0);
    EXPECT_FALSE(manager().rccaudio->shownSelf());
}

// MidTimeline keeps the vehicle restart of an early intro but sends no analytics event, and it
// also puts the chase camera back to its set distance and height.
TEST_F(CutsceneTest, AMidLevelCutsceneResetsTheCameraAndRestartsTheVehicle) {
    startLevel();
    auto& slide = addCutscene();
    slide.MidTimeline = true;
    auto& cameras = rt->world().createObject("SlideCameras");
    cameras.setShown(false);
    slide.cutsceneCameras = cameras.ref();
    auto* cam = manager().rcccam.get();
    // Deliberately far from the 9 and 2.4 expected at the end, so the check cannot pass on values
    // that were never touched.
    cam->distance = 20;
    cam->height = 6;
    director->Play();
    EXPECT_TRUE(cameras.shownSelf());
    EXPECT_TRUE(frozen());
    runSeconds(4.1);
    EXPECT_FALSE(cameras.shownSelf());
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_FLOAT_EQ(cam->distance, 9);
    EXPECT_FLOAT_EQ(cam->height, 2.4f);
    EXPECT_FALSE(frozen());
    EXPECT_EQ(engineStarts(), 1);
    EXPECT_TRUE(animalsHeard());
    runSeconds(1.05);
    EXPECT_TRUE(manager().rccaudio->shownSelf());
}

// The skip button appears without any flag being set. The click comes half a second into a
// six-second cutscene and must end it within the next 0.2 seconds, with the engine audio back by
// then and no start sound.
TEST_F(CutsceneTest, AnAnimalCutsceneCanAlwaysBeSkippedAndGivesTheSoundBackAtOnce) {
    startLevel();
    addCutscene<AnimalTimelineEvents>(6);
    director->Play();
    EXPECT_EQ(music(), "Cutscene");
    EXPECT_TRUE(frozen());
    EXPECT_FALSE(manager().rccaudio->shownSelf());
    ASSERT_TRUE(skipButton->object().shownSelf());
    runSeconds(0.5);
    ASSERT_TRUE(skipButton->click());
    runSeconds(0.2);
    EXPECT_FALSE(receiver->shownSelf());
    EXPECT_FALSE(skipButton->object().shownSelf());
    EXPECT_EQ(skipButton->onClick.listenerCount(), 0u);
    EXPECT_EQ(music(), "GamePlay");
    EXPECT_FALSE(frozen());
    EXPECT_TRUE(manager().rccaudio->shownSelf()) << "no engine start, no delay";
    EXPECT_EQ(engineStarts(), 0);
    EXPECT_TRUE(animalsHeard());
    EXPECT_TRUE(shown("Camera"));
    EXPECT_FALSE(brain->shownSelf());
    EXPECT_TRUE(analytics->events.empty());
}

// car is the stored choice, carNumber the vehicle the manager has in play, and switched tells
// whether the vehicle's own sound must go off. A 5 in either number is enough; with 2 in both the
// sound stays on.
struct OwnSoundCase {
    const char* name;
    int car;
    int carNumber;
    bool animal;
    bool switched;
};

class VehicleFivesOwnSound : public CutsceneTest, public ::testing::WithParamInterface<OwnSoundCase> {};

TEST_P(VehicleFivesOwnSound, IsOffDuringEveryCutsceneAndOnAfterwards) {
    const OwnSoundCase& c = GetParam();
    prefs().setInt("Car", c.car);
    startLevel(8);
    // Set after the level has started, so that it can differ from the stored car.
    manager().CarNumber = c.carNumber;
    if (c.animal)
        addCutscene<AnimalTimelineEvents>();
    else
        addCutscene();
    // Either kind of cutscene fills in the same director, so the rest of the test is shared.
    auto* own = vehicle()->findComponent<tp::AudioSource>();
    director->Play();
    EXPECT_EQ(own->enabled(), !c.switched);
    runSeconds(4.1);
    EXPECT_TRUE(own->enabled());
}

INSTANTIATE_TEST_SUITE_P(Table, VehicleFivesOwnSound,
                         ::testing::Values(OwnSoundCase{"StoredCar", 5, 2, false, true},
                                           OwnSoundCase{"CarInPlay", 2, 5, false, true},
                                           OwnSoundCase{"CarInPlayAnimals", 2, 5, true, true},
                                           OwnSoundCase{"AnotherVehicle", 2, 2, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Contacts are simulated by calling onTriggerEntered directly. The two triggers differ: the slide
// trigger hides itself on any contact yet plays only for the vehicle, while the animal trigger
// ignores other colliders and stays armed.
TEST_F(CutsceneTest, TriggersStartTheirCutsceneOnlyForTheVehicle) {
    startLevel();
    addCutscene();
    tp::Collider& stone = volume("Stone", "Untagged");
    tp::Collider& body = *vehicle()->findComponent<tp::BoxCollider>();

    auto& slideVolume = rt->world().createObject("SlideTrigger");
    auto& slide = slideVolume.attach<trailpark::TimelineTrigger>();
    slide.landslidingdirector = director->ref<tp::CutscenePlayer>();
    slide.onTriggerEntered(stone);
    EXPECT_FALSE(slideVolume.shownSelf()) << "whatever comes first uses the trigger up";
    EXPECT_FALSE(director->playing);
    // The stone has used the trigger up, so it is shown again for the vehicle's turn.
    slideVolume.setShown(true);
    slide.onTriggerEntered(body);
    EXPECT_FALSE(slideVolume.shownSelf());
    EXPECT_TRUE(director->playing);
    // Ends the first playback, so that the second half starts with a stopped director and a free
    // vehicle.
    director->Stop();

    auto& animalVolume = rt->world().createObject("AnimalTrigger");
    auto& animals = animalVolume.attach<trailpark::AnimalTrigger>();
    animals.AnimalTimeline = director->ref<tp::CutscenePlayer>();
    animals.onTriggerEntered(stone);
    EXPECT_TRUE(animalVolume.shownSelf()) << "anything else passes through";
    EXPECT_FALSE(director->playing);
    EXPECT_FALSE(frozen());
    animals.onTriggerEntered(body);
    EXPECT_FALSE(animalVolume.shownSelf());
    EXPECT_TRUE(director->playing);
    EXPECT_TRUE(frozen());
}

TEST_F(CutsceneTest, DecliningTheAdOfferLetsTheCutscenePlayOnFromWhereItIs) {
    startLevel();
    addCutscene(6);
    director->Play();
    runSeconds(1);
    manager().GameAdPanel->setShown(true);
    // Any value but 5 would do; it lets the reset to 5 be seen.
    manager().countdowntime = 2;
    manager().TimelineNoThanks();
    EXPECT_FALSE(manager().GameAdPanel->shownSelf());
    EXPECT_EQ(manager().countdowntime, 5);
    EXPECT_TRUE(director->playing);
    EXPECT_NEAR(director->time, 1, 0.05) << "not started over";
    // The first call met a playing director; this one checks that a paused one is resumed, also at
    // about 1 second.
    director->Pause();
    manager().TimelineNoThanks();
    EXPECT_TRUE(director->playing) << "a held cutscene resumes";
    EXPECT_NEAR(director->time, 1, 0.05);
}

// The signal methods are called directly, without playing the director. An empty fuelPos must
// leave the vehicle where it is.
TEST_F(CutsceneTest, SignalsMoveTheVehicleAndShowTheCivilians) {
    startLevel(9);
    auto& fuel = addCutscene();
    auto& pose = rt->world().createObject("FuelStop");
    pose.transform().setPosition({5, 1, 40});
    fuel.SetFuelPosition();
    EXPECT_NE(vehicle()->transform().position(), pose.transform().position()) << "no pose set, no move";
    fuel.fuelPos = pose.ref();
    fuel.SetFuelPosition();
    EXPECT_EQ(vehicle()->transform().position(), pose.transform().position());

    // The pose moves first, so that the position left by the fuel stop cannot satisfy the next
    // check.
    pose.transform().setPosition({-3, 1, 12});
    auto& crossing = rt->world().createObject("Crossing").attach<AnimalTimelineEvents>();
    crossing.SetPlayerPosition(pose.ref());
    EXPECT_EQ(vehicle()->transform().position(), pose.transform().position());

    // Both civilians are children of the vehicle and start hidden, so at index 9 only the first
    // may be shown.
    auto& civ = rt->world().createObject("CIV", vehicle());
    auto& civ2 = rt->world().createObject("CIV2", vehicle());
    civ.setShown(false);
    civ2.setShown(false);
    fuel.Civilian();
    EXPECT_TRUE(civ.shownSelf());
    EXPECT_FALSE(civ2.shownSelf()) << "the second civilian rides in the level at build index 13";
}

}  // namespace
