#pragma once
#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/EditorEvent.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/VehicleCamera.h"

namespace trailpark {

class Timer;
class AudioManager;

// The controller of one level scene: quality by memory, the level start and
// the vehicle spawn, rewards and progress at completion, the panels after a
// completion or a failure, and the in-level buttons (pause, restart, home,
// garage, next, skip, volumes, control choice, respawn).
class Manager : public tp::Component {
public:
    // Most fields are scene data set per level; the rest are set at run time.
    std::vector<tp::Ref<tp::Object>> Animals;
    tp::Ref<tp::Object> playerStartingPoint;
    tp::Ref<tp::Object> spawnPoint;
    tp::Ref<tp::Object> Env;
    tp::Ref<tp::Object> MemoryProps;
    tp::Ref<tp::Object> BakedLight;
    tp::Ref<tp::Object> RealtimeLight;
    tp::Ref<tp::Object> rain, raintimeline, snow, snowtimeline;
    tp::Ref<tp::Object> Player;                // the vehicle in play, set by the vehicle itself
    std::vector<tp::Ref<tp::Object>> players;  // vehicle templates by vehicle index
    int levelreward = 0;
    int timereward = 0;
    int totalreward = 0;
    int totalcollectedcoin = 0;
    int levelnumber = 1;
    int CarNumber = 0;
    tp::Ref<tp::Object> CompleteButtons;
    tp::Ref<tp::Canvas> canvas;
    tp::Ref<tp::Object> controlCanvas;
    tp::Ref<tp::Object> victoryPanel, defeatPanel, completePanel, failedPanel, pausedPanel;
    tp::Ref<tp::Object> timelinePanel;
    tp::Ref<tp::Object> objectivePanel;
    tp::Ref<tp::Object> presentPanel;
    tp::Ref<tp::Object> doublerewardPanel;
    tp::Ref<tp::Object> doublerewardbtn;
    tp::Ref<tp::Object> cinematicBars;
    tp::Ref<tp::Object> loading;
    tp::Ref<tp::Object> GameAdPanel;
    tp::Ref<tp::Object> RevivePanel;
    tp::Ref<tp::Object> checkPoint;
    tp::Ref<tp::Image> steeringimg, arrowimg;
    tp::Ref<tp::Object> steering, leftright;
    tp::Ref<tp::Object> completeParticles;
    tp::Ref<tp::Text> levelrewardTxt, timerewardTxt, collectedcoinTxt, totalrewardTxt;
    tp::Ref<tp::Text> countdownText;
    tp::Ref<tp::Text> rewardcountdownText;
    tp::Ref<tp::Text> levelNumbertxt;
    tp::Ref<tp::Slider> musicSlider, soundSlider;
    tp::Ref<tp::Slider> loadingSlider;
    float loadingTime = 1;
    int countdowntime = 0;
    int rewardcountdowntime = 5;
    int vehiclenumberontrypanel = 0;
    bool check = false;
    bool ShowAds = false;
    bool presentcheck = false;
    bool doublereward = false;
    bool nothanks = false;
    bool giftclaim = false;
    bool afterreward = false;
    // Why the level was lost last: "fall", "water" or "time" (the failed
    // panel says so); empty while it has not been.
    std::string failReason;
    tp::Ref<Timer> timer;
    tp::Ref<tp::Object> rccaudio;
    tp::Quat sp{1, 0, 0, 0};
    tp::Ref<tp::VehicleCamera> rcccam;
    tp::Ref<tp::Button> timelineSkipBtn;
    tp::Ref<tp::AudioSource> EngineStartSound;
    tp::Ref<tp::Object> WaterFallAudio;
    tp::EditorEvent OnLevelStart, OnLevelComplete, OnLevelFailed;

    static tp::Ref<Manager> Instance;

    // The highlight of the chosen control scheme's button.
    static constexpr tp::Color kHighlight{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    // The driving view the vehicle camera returns to after a cutscene or a swap.
    static constexpr float kCameraDistance = 9;
    static constexpr float kCameraHeight = 2.4f;
    // The level's music against the player's music volume.
    static constexpr float kLevelMusicShare = 0.25f;

    // Lifecycle: creation (quality), first run (level start).
    void onCreate() override;
    void onFirstFrame() override;
    std::optional<std::string> validate() const override;

    // The typed level events: a start once the vehicle is spawned, one end
    // (completed, failed, skipped, quit) for it. Leaving for another scene
    // mid-level (a menu, a restart) ends it as "quit", and so does the game
    // when it shuts down mid-level.
    void reportLevelEnd(const std::string& result);
    void reviveUsed() { reviveUsed_ = true; }

    void Checkmemory();
    void ActivePlayer();
    void CheckControls();
    void LevelComplete();
    void LevelFailed();
    tp::Routine CompleteDelay();
    tp::Routine CompleteButtonsDelay();
    tp::Routine FailedDelay();
    void AnimalVoiceOff();
    void AnimalVoiceOn();

    // In-level menus and navigation.
    void Pause();
    void Resume();
    void Restart();
    void Home();
    void Garage();
    void Next();
    void LevelSkip();
    void SkipLevel();
    void MusicVolume();
    void SoundVolume();
    void Controls(bool status);
    void LoadScene(std::string str);
    void LoadScene2(int lv);
    void CarSound();
    // An empty name stands for none: the overlay is hidden again.
    tp::Routine Loading(std::string str);
    tp::Routine Loading2(int lv);
    tp::Routine CarSoundOn();

    // Respawn at the last checkpoint (a rewarded payout).
    void Respawn();
    void RespawnCall();
    void SpawnParticles();

    // Level gifts, the doubled reward and the vehicle trial: a button asks
    // for a rewarded ad with the payout as its own callback.
    void Level1Claim();
    void Level3Claim();
    void Level5Claim();
    void Level7Claim();
    void Level9Claim();
    void Level11Claim();
    void Level13Claim();
    void Level15Claim();
    void Level1Gift();
    void Level3Gift();
    void Level5Gift();
    void Level7Gift();
    void Level9Gift();
    void Level11Gift();
    void Level13Gift();
    void Level15Gift();
    void NoThanks();
    void DoubleLevelReward();
    void DoubleReward();
    void DoubleRewardClaim();
    void DoubleRewardGift();
    void NoThanksDoubleReward();
    void TryVehicle();
    void TryNewVehicle();
    void TimelineNoThanks();

    // The vehicle camera and the autopilot follow a vehicle that has just
    // been created; called by the vehicle's own Player component.
    void followVehicle(tp::Object& vehicle);

    // Shared with the cutscene receivers, which freeze and silence the vehicle
    // in play while they run.
    void setVehicleOwnSound(bool on);
    void freezePlayer(bool kinematic);
    // "GamePlay" for the levels at even build indices, "GamePlay2" for the rest.
    static const char* levelMusic(int selectlevel);

    static void describe(tp::TypeBuilder<Manager>& t);
    static void describeMethods(tp::TypeBuilder<Manager>& t);

private:
    void setAnimalVoices(bool on);
    tp::Object* spawnAtStart(tp::Object& templ);
    void takeVehicleAudio(tp::Object* spawned);
    int vehicleToSpawn(AudioManager* audio);
    int levelToLoad(int selectlevel);
    void giftPaid(int car);
    void showCompletePanel();

    void reportLevelStart();

    bool raisedSelectlevel_ = false;  // by this scene's completion; a restart undoes only that
    bool levelStarted_ = false;
    bool levelEnded_ = false;
    bool reviveUsed_ = false;
    double startedAt_ = 0;  // scaled time
};

}  // namespace trailpark
