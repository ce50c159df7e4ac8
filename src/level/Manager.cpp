/*
 * Runs one level from the spawn of the vehicle to the change of scene. Start, completion, failure,
 * menus, respawn and ad rewards meet in one live instance, which keeps the coin totals, the
 * vehicle number and the flags that choose the next panel. Delays run as routines handed to
 * startSequence, ad rewards come back through paidToManager, and changes to stored coins and
 * progress end in a commit. ActivePlayer has to run before an end of level can be reported, and
 * LevelComplete settles the coins before CompleteDelay picks a panel.
 */
#include "level/Manager.h"

#include <algorithm>
#include <climits>

#include "analytics/GameEvents.h"
#include "game/Progress.h"
#include "game/Wallet.h"
#include "game/Ports.h"
#include "level/DoubleRewardTimer.h"
#include "level/TimeLineEvents.h"
#include "level/Player.h"
#include "level/Timer.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/Body.h"
#include "platform/physics/VehicleController.h"
#include "progress/AudioManager.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

tp::Ref<Manager> Manager::Instance;

namespace {

constexpr int kMemoryThresholdMB = 6000;
constexpr tp::Color kWhite{1, 1, 1, 1};

// An unassigned label is skipped, so a scene may leave out texts it does not use.
void setText(const tp::Ref<tp::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}

// A reward paid to the level's manager as it is when the reward arrives: the
// player may have left the level meanwhile.
AdsPort::Payout paidToManager(void (Manager::*pay)()) {
    // Only the method pointer is captured, so no pointer to a destroyed manager is kept; with no
    // manager alive the call does nothing.
    return [pay] {
        if (auto* m = Manager::Instance.get()) (m->*pay)();
    };
}

void stopMusic(AudioManager* audio) {
    if (!audio) return;
    if (auto* music = audio->musicSource.get()) music->stop();
}

}  // namespace

// ---- creation and level start -------------------------------------------------

const char* Manager::levelMusic(int selectlevel) {
    // An even index that isLevelIndex accepts gets GamePlay; odd ones, and those it rejects, get
    // GamePlay2.
    return isLevelIndex(selectlevel) && selectlevel % 2 == 0 ? "GamePlay" : "GamePlay2";
}

void Manager::onCreate() {
    // The first live manager keeps the role. A later copy destroys its own object and returns
    // before it can touch Env, the lights or the quality settings.
    if (auto* live = Instance.get(); live && live != this) {
        runtime().world().destroy(object());
        return;
    }
    Instance = ref<Manager>();
    show(Env, true);
    Checkmemory();
}

// Sorts the device into one of two classes. With 8000 MB the weather, props and realtime light are
// shown and the quality becomes level 3, texture limit 0, ray budget 64; with 4000 MB the baked
// light is shown instead and the values are 0, 2 and 32.
void Manager::Checkmemory() {
    int memory = runtime().services().system().systemMemoryMB();
    // Exactly 6000 MB belongs to neither class: the scene and the quality settings stay as they
    // were.
    if (memory == kMemoryThresholdMB) return;
    bool large = memory > kMemoryThresholdMB;
    for (auto* weather : {&rain, &snow, &raintimeline, &snowtimeline}) show(*weather, large);
    show(MemoryProps, large);
    show(BakedLight, !large);
    show(RealtimeLight, large);
    auto& q = runtime().services().system().quality;
    q.level = large ? 3 : 0;
    q.textureLimit = large ? 0 : 2;
    q.particleRayBudget = large ? 64 : 32;
}

void Manager::onFirstFrame() {
    // A copy that removed itself still gets its first run before the end of the frame.
    if (Instance.get() != this) return;
    auto& rt = runtime();
    auto& prefs = rt.services().prefs();
    ads().useInterstitialUnit(rt.services().settings().getString("ads.levelInterstitialId"));
    // Pause stops both time and audio, while Restart puts back only the time scale, so a restarted
    // level depends on the next two calls together.
    rt.setTimeScale(1);
    rt.services().audio().setPaused(false);
    AnimalVoiceOff();
    // A respawn reads the spawn point's position afresh but uses the rotation stored here.
    if (auto* p = spawnPoint.get()) sp = p->transform().rotation();
    setText(collectedcoinTxt, "0");
    totalcollectedcoin = 0;
    // With no timer found, LevelComplete counts 0 s left and pays the smaller bonus.
    if (auto* t = findComponent<Timer>()) timer = t->ref<Timer>();
    CheckControls();
    if (auto* audio = AudioManager::Instance.get()) {
        // The level's music plays at a quarter of the player's music volume,
        // and the effects at the player's sound volume, whatever they were left at.
        if (auto* music = audio->musicSource.get()) music->volume = kLevelMusicShare * audio->musicvalue;
        if (auto* sfx = audio->sfxSource.get()) sfx->volume = audio->soundvalue;
        if (auto* s = soundSlider.get()) s->value = audio->soundvalue;
        if (auto* s = musicSlider.get()) s->value = audio->musicvalue;
        int selectlevel = prefs.getInt(keys::Selectlevel);
        audio->PlayMusic(levelMusic(selectlevel));
        // Has to be set before ActivePlayer, which passes it on when the vehicle is chosen. Next
        // also decides by this index, since a completion may already have raised the stored key.
        audio->currentLevel = selectlevel;
        setText(levelNumbertxt, std::to_string(levelnumber));
    }
    // Below level 6 nothing is spawned here and no start is reported; ActivePlayer is registered
    // by name, so scene data can call it when the vehicle is due.
    if (levelnumber >= 6) ActivePlayer();
    if (OnLevelStart.hasCallbacks()) OnLevelStart.fire();
}

int Manager::vehicleToSpawn(AudioManager* audio) {
    Progress progress(runtime().services().prefs());
    // Without an audio manager both flags count as false and the level as 0. The commit that
    // follows keeps whatever the choice itself stored.
    int car = progress.vehicleForLevelStart(audio && audio->vehicleselectioncheck, audio && audio->giftclaim,
                                            audio ? audio->currentLevel : 0);
    progress.commit();
    return car;
}

tp::Object* Manager::spawnAtStart(tp::Object& templ) {
    tp::Vec3 at{0.0f};
    tp::Quat facing{1, 0, 0, 0};
    // With no starting point assigned, the vehicle is spawned at the world origin.
    if (auto* start = playerStartingPoint.get()) {
        at = start->transform().position();
        facing = start->transform().rotation();
    }
    return runtime().world().spawn(templ, at, facing);
}

// The engine sounds of the vehicle just spawned; without one, any in the scene.
void Manager::takeVehicleAudio(tp::Object* spawned) {
    tp::Object* audioObject = spawned ? spawned->find(tp::VehicleController::kAudioObjectName) : nullptr;
    if (!audioObject) audioObject = runtime().world().findByName(tp::VehicleController::kAudioObjectName);
    // When neither search finds an object the ref is emptied, so it does not go on naming the
    // sound of an earlier vehicle.
    rccaudio = audioObject ? audioObject->ref() : tp::Ref<tp::Object>();
}

void Manager::ActivePlayer() {
    auto* audio = AudioManager::Instance.get();
    int car = vehicleToSpawn(audio);
    // A negative number turns into a huge size_t, so this one comparison rejects both ends: -1
    // fails it just as players.size() does.
    tp::Object* templ = size_t(car) < players.size() ? players[size_t(car)].get() : nullptr;
    if (!templ && !players.empty() && players[0].get()) {
        tp::Log::warning(object().name + ": Manager.players has no vehicle template " + std::to_string(car) +
                         ": vehicle 0 is used");
        // The number is corrected along with the template, so CarNumber and the analytics name the
        // vehicle that is really spawned.
        car = 0;
        templ = players[0].get();
    }
    tp::Object* spawned = templ ? spawnAtStart(*templ) : nullptr;
    if (!templ) tp::Log::error(object().name + ": Manager.players holds no vehicle templates");
    takeVehicleAudio(spawned);
    // The engine starts silent; CarSound shows this object a second after it is called, and Resume
    // shows it at once.
    show(rccaudio, false);
    CarNumber = car;
    // Cleared only now, because vehicleToSpawn has to read the flag first; the claim then counts
    // for a single spawn.
    if (audio) audio->giftclaim = false;
    // A further call spawns another vehicle but does not report a second start.
    if (!levelStarted_) reportLevelStart();
}

// Opens an attempt and clears what the last one left behind. RespawnCall comes here again when the
// attempt has already ended, so one stay in the level can hold several pairs of start and end,
// each timed from its own startedAt_.
void Manager::reportLevelStart() {
    levelStarted_ = true;
    levelEnded_ = false;
    reviveUsed_ = false;
    startedAt_ = runtime().time().time;
    tp::GameEvents::levelStart(levelnumber, CarNumber);
}

// Closes the attempt once, and the first result wins: after a completion, failure or skip, the
// "quit" that Loading or Loading2 reports on the way out is dropped. Before any start it does
// nothing.
void Manager::reportLevelEnd(const std::string& result) {
    if (!levelStarted_ || levelEnded_) return;
    levelEnded_ = true;
    tp::GameEvents::LevelEnd e;
    e.level = levelnumber;
    e.vehicle = CarNumber;
    e.result = result;
    // A quit carries a reason only when one was already recorded, which tells leaving in mid-level
    // from leaving after something went wrong.
    if (result == "failed" || (result == "quit" && !failReason.empty())) e.failReason = failReason;
    // Seconds become whole milliseconds, and the added half rounds to the nearest: 12.3456 s gives
    // 12345.6 + 0.5, cut to 12346.
    e.durationMs = int64_t((runtime().time().time - startedAt_) * 1000.0 + 0.5);
    e.coinsPicked = totalcollectedcoin;
    // LevelComplete fills totalreward before it reports. A doubling paid later is not part of this
    // event.
    e.coinsPaid = result == "completed" ? totalreward : 0;
    e.reviveUsed = reviveUsed_;
    tp::GameEvents::levelEnd(e);
}

// Sets the target of the camera and of the autopilots found at this moment. They hold their own
// refs and do not follow the Player field, so another vehicle needs another call.
void Manager::followVehicle(tp::Object& vehicle) {
    if (auto* cam = rcccam.get()) cam->target = vehicle.ref();
    for (auto* pilot : runtime().world().findAll<tp::Autopilot>(true)) pilot->vehicle = vehicle.ref();
}

// The audio manager's steering flag is the single source for the layout: it shows either the wheel
// or the arrows and tints the matching button. Code that changes the flag has to call this
// afterwards, as Controls does.
void Manager::CheckControls() {
    auto* audio = AudioManager::Instance.get();
    if (!audio) return;
    bool wheel = audio->steering;
    show(steering, wheel);
    show(leftright, !wheel);
    if (auto* img = steeringimg.get()) img->color = wheel ? kHighlight : kWhite;
    if (auto* img = arrowimg.get()) img->color = wheel ? kWhite : kHighlight;
}

void Manager::AnimalVoiceOff() { setAnimalVoices(false); }

void Manager::AnimalVoiceOn() { setAnimalVoices(true); }

// Switches the sound component and not the object, so a silenced animal stays in view. Empty
// entries and animals without a sound are passed over.
void Manager::setAnimalVoices(bool on) {
    for (auto& animal : Animals)
        if (auto* a = animal.get())
            if (auto* voice = a->findComponent<tp::AudioSource>()) voice->setEnabled(on);
}

// Vehicle 5 carries a sound of its own on its root object.
void Manager::setVehicleOwnSound(bool on) {
    // The stored choice and the vehicle in play can differ, so either one being 5 is enough: with
    // 2 stored and a trial of vehicle 5, only CarNumber says 5.
    if (runtime().services().prefs().getInt(keys::Car) != 5 && CarNumber != 5) return;
    if (auto* p = Player.get())
        if (auto* own = p->findComponent<tp::AudioSource>()) own->setEnabled(on);
}

// Forces do not move a kinematic body, so Home can hold the vehicle still while the loading delay
// runs.
void Manager::freezePlayer(bool kinematic) {
    if (auto* p = Player.get())
        if (auto* body = p->findComponent<tp::Body>()) body->setKinematic(kinematic);
}

// ---- completion and failure ---------------------------------------------------

std::optional<std::string> Manager::validate() const {
    // Both ends are accepted: 0 and kMaxCoinAmount pass. An empty result means there is nothing to
    // complain of.
    if (levelreward < 0 || levelreward > kMaxCoinAmount)
        return "levelreward " + std::to_string(levelreward) + " is outside 0 to " + std::to_string(kMaxCoinAmount);
    return std::nullopt;
}

// Silences the level, pays, publishes the total, reports, and only then runs the callbacks and the
// panels. With a reward of 1000, 20 coins picked up and 95 s left it pays 1020 and then 500, and
// totalreward becomes 1520.
void Manager::LevelComplete() {
    auto& rt = runtime();
    auto* audio = AudioManager::Instance.get();
    analytics().logEvent("md_1_complete_level_" + std::to_string(levelnumber));
    // The clock is stopped before anything else uses it; its remaining time is still read below
    // for the bonus.
    if (auto* t = timer.get()) t->setEnabled(false);
    show(rccaudio, false);
    setVehicleOwnSound(false);
    AnimalVoiceOff();
    // Tells Restart that this level was completed, so the stored level may have to be put back.
    check = true;
    stopMusic(audio);
    // The coins and the progress of a completion are one commit.
    auto entry = Wallet::of(rt).begin();
    // A level opened by a rewarded ad is played once and opens nothing.
    if (!(audio && audio->unlockAd)) raisedSelectlevel_ = Progress(entry.keys()).advance();
    const tp::Words& words = rt.services().words();
    setText(levelrewardTxt, words.number(levelreward) + "+" + words.number(totalcollectedcoin));
    // Widened before the addition, so the sum of the two counts cannot overflow an int.
    entry.pay((long long)levelreward + totalcollectedcoin, CoinFlow::Level);
    float left = 0;
    if (auto* t = timer.get()) left = t->timer;
    // The limit itself earns the larger bonus: 90 s left pays 500, 89.9 s pays 300.
    int bonus = left >= 90 ? 500 : 300;
    entry.pay(bonus, CoinFlow::Bonus);
    entry.commit();
    setText(timerewardTxt, words.number(bonus));
    totalreward = tp::saturatingAdd(levelreward, (long long)totalcollectedcoin + bonus);
    timereward = bonus;
    setText(totalrewardTxt, runtime().services().words().number(totalreward));
    // Comes after totalreward is set, because the report copies it.
    reportLevelEnd("completed");
    // The callbacks run with the coins and the progress already committed.
    if (OnLevelComplete.hasCallbacks()) OnLevelComplete.fire();
    // Silences music that a callback of the event may have started.
    stopMusic(audio);
    startSequence(CompleteDelay());
}

// Runs once after the completion and again after each reward that leads back here, taking the
// first panel still due. With a gift and a doubled reward both pending, the first run shows the
// gift; giftPaid clears presentcheck, so the second shows the doubled reward; DoubleRewardGift
// clears doublereward, so the third shows the complete panel.
tp::Routine Manager::CompleteDelay() {
    // The victory banner and its interstitial belong to the first run only; a paid reward sets
    // afterreward, and later runs go straight to the panels.
    if (!afterreward) {
        show(victoryPanel, true);
        co_await tp::WaitScaled{2};
        ads().showInterstitial();
    }
    auto stopEffects = [] {
        if (auto* audio = AudioManager::Instance.get()) audio->StopSFX();
    };
    if (presentcheck) {
        show(presentPanel, true);
        stopEffects();
    } else if (doublereward) {
        show(doublerewardPanel, true);
        if (auto* count = DoubleRewardTimer::instance.get()) count->RewardTimer();
        stopEffects();
    } else {
        show(completePanel, true);
        startSequence(CompleteButtonsDelay());
    }
}

tp::Routine Manager::CompleteButtonsDelay() {
    co_await tp::WaitScaled{1.5};
    show(CompleteButtons, true);
}

// failReason has to be set before this is called, since the report copies it. Nothing is paid and
// the stored progress is left alone.
void Manager::LevelFailed() {
    auto* audio = AudioManager::Instance.get();
    analytics().logEvent("md_1_fail_level_" + std::to_string(levelnumber));
    reportLevelEnd("failed");
    show(rccaudio, false);
    setVehicleOwnSound(false);
    AnimalVoiceOff();
    stopMusic(audio);
    if (OnLevelFailed.hasCallbacks()) OnLevelFailed.fire();
    startSequence(FailedDelay());
}

tp::Routine Manager::FailedDelay() {
    // Gives the sounds of the failure a second to be heard before they are cut off.
    co_await tp::WaitScaled{1};
    if (auto* audio = AudioManager::Instance.get()) audio->StopSFX();
}

// ---- in-level menus -------------------------------------------------------------

void Manager::Pause() {
    auto& rt = runtime();
    setVehicleOwnSound(false);
    show(rccaudio, false);
    show(pausedPanel, true);
    ads().showInterstitial();
    // Keeps the sliders as they stand. The volumes of the sources themselves are set in
    // MusicVolume and SoundVolume.
    if (auto* audio = AudioManager::Instance.get()) {
        if (auto* s = soundSlider.get()) audio->soundvalue = s->value;
        if (auto* s = musicSlider.get()) audio->musicvalue = s->value;
    }
    AnimalVoiceOff();
    rt.services().audio().setPaused(true);
    // Scaled waits stand still too, so a routine in the middle of a delay goes on only when the
    // scale is raised again.
    rt.setTimeScale(0);
}

void Manager::Resume() {
    auto& rt = runtime();
    rt.setTimeScale(1);
    rt.services().audio().setPaused(false);
    AnimalVoiceOn();
    setVehicleOwnSound(true);
    CheckControls();
    show(rccaudio, true);
    show(pausedPanel, false);
}

void Manager::MusicVolume() {
    auto* audio = AudioManager::Instance.get();
    auto* slider = musicSlider.get();
    if (!audio || !slider) return;
    // The source gets a share of the slider while the stored value stays whole: at 0.8 the source
    // plays at 0.2 and musicvalue is 0.8. Storing the reduced figure would shrink the music again
    // at the next level start.
    if (auto* music = audio->musicSource.get()) music->volume = kLevelMusicShare * slider->value;
    audio->musicvalue = slider->value;
}

void Manager::SoundVolume() {
    auto* audio = AudioManager::Instance.get();
    auto* slider = soundSlider.get();
    if (!audio || !slider) return;
    // Effects play at the full slider value, with no share taken off as for music.
    if (auto* sfx = audio->sfxSource.get()) sfx->volume = slider->value;
    audio->soundvalue = slider->value;
}

void Manager::Controls(bool status) {
    auto* audio = AudioManager::Instance.get();
    if (!audio) return;
    audio->steering = status;
    CheckControls();
}

void Manager::Restart() {
    auto& rt = runtime();
    // Loading waits in scaled time, so leaving from the pause menu needs the scale back at 1 or
    // the scene would never load.
    rt.setTimeScale(1);
    // The next start reads this flag when it chooses the vehicle; a replay must not count as a
    // fresh claim.
    if (auto* audio = AudioManager::Instance.get()) audio->giftclaim = false;
    CheckControls();
    // After a completion that raised the key it names the next level. The last
    // level and a level opened by an ad raise nothing, so nothing is undone.
    if (check && raisedSelectlevel_) {
        // The reloaded scene takes its index from the stored key in onFirstFrame. Left raised, the
        // replay would run with the music and the index of the next level.
        Progress progress(rt.services().prefs());
        progress.undoAdvance();
        progress.commit();
    }
    startSequence(Loading(rt.world().activeScene().name));
}

void Manager::Home() {
    auto& rt = runtime();
    rt.setTimeScale(1);
    ads().showInterstitial();
    freezePlayer(true);
    startSequence(Loading("MainMenu"));
}

void Manager::Garage() {
    auto& rt = runtime();
    ads().showInterstitial();
    if (auto* audio = AudioManager::Instance.get()) audio->garage = true;
    rt.setTimeScale(1);
    startSequence(Loading("VehicleSelection"));
}

int Manager::levelToLoad(int selectlevel) {
    Progress progress(runtime().services().prefs());
    int level = progress.levelToLoad(selectlevel);
    progress.commit();
    return level;
}

// Chooses among three ways on: a level opened by an ad goes back to the level selection, some
// levels pass through the vehicle selection, and the rest load the next level directly.
void Manager::Next() {
    auto& prefs = runtime().services().prefs();
    auto* audio = AudioManager::Instance.get();
    if (audio && audio->unlockAd) {
        startSequence(Loading("LevelSelection"));
        return;
    }
    if (audio) audio->vehicleselectioncheck = false;
    // Without an audio manager the index is 0, which leads to the direct load at the end.
    int current = audio ? audio->currentLevel : 0;
    // Tests the index, not the level number: odd indexes from 5 to 19 are chosen, so 7 goes by the
    // vehicle selection and 8 does not.
    bool evenLevel = current >= 5 && current <= 19 && current % 2 == 1;
    if (evenLevel) {
        if (audio) audio->gametovehicle = true;
        // Past the last level there is no vehicle to choose for a next one: the stored level wraps
        // round and the first level is loaded.
        if (prefs.getInt(keys::Selectlevel) >= kLastLevelIndex) {
            Progress progress(prefs);
            progress.wrapToFirstLevel();
            progress.commit();
            startSequence(Loading2(kFirstLevelIndex));
            if (audio) audio->gameComplete = true;
        } else {
            startSequence(Loading("VehicleSelection"));
        }
        return;
    }
    startSequence(Loading2(levelToLoad(prefs.getInt(keys::Selectlevel))));
}

void Manager::LevelSkip() { ads().showRewardedInterstitial("skiplevel", paidToManager(&Manager::SkipLevel)); }

void Manager::SkipLevel() {
    auto& rt = runtime();
    // Has to come before the loading routines, whose "quit" would otherwise be recorded as the
    // result.
    reportLevelEnd("skipped");
    rt.setTimeScale(1);
    // A skip moves the progress on but pays no coins.
    Progress progress(rt.services().prefs());
    progress.advance();
    progress.commit();
    int selectlevel = progress.selectedLevel();
    if (selectlevel < kLastLevelIndex) {
        startSequence(Loading2(levelToLoad(selectlevel)));
        return;
    }
    if (auto* audio = AudioManager::Instance.get()) audio->gameComplete = true;
    startSequence(Loading("MainMenu"));
}

void Manager::LoadScene(std::string str) { startSequence(Loading(std::move(str))); }

void Manager::LoadScene2(int lv) { startSequence(Loading2(lv)); }

void Manager::CarSound() { startSequence(CarSoundOn()); }

// An empty name only shows the loading screen for loadingTime and hides it again: no scene is
// loaded and the attempt is not reported as ended.
tp::Routine Manager::Loading(std::string str) {
    show(loading, true);
    co_await tp::WaitScaled{loadingTime};
    // Left for another scene: the analytics singleton is still there to hear it.
    if (!str.empty()) reportLevelEnd("quit");
    if (!str.empty())
        runtime().world().loadScene(str);
    else
        show(loading, false);
}

tp::Routine Manager::Loading2(int lv) {
    show(loading, true);
    co_await tp::WaitScaled{loadingTime};
    // Reported after the wait, just before the scene goes, so an end recorded meanwhile still
    // takes precedence.
    reportLevelEnd("quit");
    runtime().world().loadScene(lv);
}

tp::Routine Manager::CarSoundOn() {
    co_await tp::WaitScaled{1};
    show(rccaudio, true);
}

// ---- respawn -------------------------------------------------------------------------

void Manager::Respawn() { ads().showRewardedInterstitial("respawn", paidToManager(&Manager::RespawnCall)); }

void Manager::RespawnCall() {
    auto* vehicle = Player.get();
    if (!vehicle) return;
    // Without a spawn point the vehicle is placed at its own position and takes only the stored
    // rotation.
    tp::Vec3 at = spawnPoint ? spawnPoint->transform().position() : vehicle->transform().position();
    TimeLineEvents::placeAt(*vehicle, at, sp);
    // Back on the course after a fall: a new try at the level.
    if (levelEnded_) reportLevelStart();
    // The class name is qualified because inside Manager the plain name Player means the field.
    if (auto* handler = vehicle->findComponent<trailpark::Player>()) show(handler->spawnParticles, true);
    callLater([this] { SpawnParticles(); }, 1.5f);
}

void Manager::SpawnParticles() {
    if (auto* vehicle = Player.get())
        if (auto* handler = vehicle->findComponent<trailpark::Player>()) show(handler->spawnParticles, false);
}

// ---- gifts, doubled reward, vehicle trial ---------------------------------------

void Manager::Level1Claim() { ads().showRewarded("level1claim", paidToManager(&Manager::Level1Gift)); }
// The tag and the handler in each of these lines belong together: the handler decides which gift
// is given once the ad pays.
void Manager::Level3Claim() { ads().showRewarded("level3claim", paidToManager(&Manager::Level3Gift)); }
void Manager::Level5Claim() { ads().showRewarded("level5claim", paidToManager(&Manager::Level5Gift)); }
void Manager::Level7Claim() { ads().showRewarded("level7claim", paidToManager(&Manager::Level7Gift)); }
void Manager::Level9Claim() { ads().showRewarded("level9claim", paidToManager(&Manager::Level9Gift)); }
void Manager::Level11Claim() { ads().showRewarded("level11claim", paidToManager(&Manager::Level11Gift)); }
void Manager::Level13Claim() { ads().showRewarded("level13claim", paidToManager(&Manager::Level13Gift)); }
void Manager::Level15Claim() { ads().showRewarded("level15claim", paidToManager(&Manager::Level15Gift)); }

// One method for each level, without arguments, because paidToManager takes a plain void member
// pointer and has no room for a level number.
void Manager::Level1Gift() { giftPaid(Progress::giftOfLevel(1)); }
void Manager::Level3Gift() { giftPaid(Progress::giftOfLevel(3)); }
void Manager::Level5Gift() { giftPaid(Progress::giftOfLevel(5)); }
void Manager::Level7Gift() { giftPaid(Progress::giftOfLevel(7)); }
void Manager::Level9Gift() { giftPaid(Progress::giftOfLevel(9)); }
void Manager::Level11Gift() { giftPaid(Progress::giftOfLevel(11)); }
void Manager::Level13Gift() { giftPaid(Progress::giftOfLevel(13)); }
void Manager::Level15Gift() { giftPaid(Progress::giftOfLevel(15)); }

// Both flags are changed before CompleteDelay starts again; otherwise it would repeat the victory
// banner and offer the same gift once more.
void Manager::giftPaid(int car) {
    show(presentPanel, false);
    presentcheck = false;
    afterreward = true;
    // The gift and the choice of it: one commit.
    Progress progress(runtime().services().prefs());
    // Asked before own() is called, or the vehicle would already count as owned and the unlock
    // would never be reported. A gift the player has already sends no event.
    if (!progress.owns(car)) tp::GameEvents::vehicleUnlock(car, "gift");
    progress.own(car);
    progress.chooseVehicle(car);
    progress.commit();
    // Stays set until the next ActivePlayer, which hands it to the choice of vehicle and then
    // clears it.
    if (auto* audio = AudioManager::Instance.get()) audio->giftclaim = true;
    startSequence(CompleteDelay());
}

void Manager::showCompletePanel() {
    show(completePanel, true);
    startSequence(CompleteButtonsDelay());
}

// Declining the gift goes straight to the complete panel, without the doubled-reward offer that
// CompleteDelay would reach next.
void Manager::NoThanks() {
    show(presentPanel, false);
    show(victoryPanel, false);
    showCompletePanel();
}

void Manager::DoubleLevelReward() { ads().showRewarded("doublelevelreward", paidToManager(&Manager::DoubleReward)); }

void Manager::DoubleReward() {
    doublereward = false;
    // Marks the offer as settled, just as a decline does.
    nothanks = true;
    afterreward = true;
    // The reward taken away and twice it given back, in one commit.
    auto entry = Wallet::of(runtime()).begin();
    // With a total of 1520 this takes 1520 away, the total becomes 3040, and 3040 is paid: the
    // player gains 1520 more, booked under DoubledReward.
    entry.pay(-(long long)totalreward, CoinFlow::DoubledReward);
    // Doubled as a long long, so a large total does not overflow before it is brought back to int.
    totalreward = tp::saturatingInt(2LL * totalreward);
    setText(totalrewardTxt, runtime().services().words().number(totalreward));
    entry.pay(totalreward, CoinFlow::DoubledReward);
    entry.commit();
    show(doublerewardPanel, false);
    // Paid through the offer's own button, nothing else would lead on from the
    // victory banner: the complete panel comes up as after a decline.
    if (auto* panel = completePanel.get(); panel && !panel->shownSelf()) showCompletePanel();
}

// The complete panel comes up without waiting for the ad, so the player can go on even if no
// reward arrives. When one does arrive later, DoubleReward finds the panel shown and does not open
// it twice.
void Manager::DoubleRewardClaim() {
    ads().showRewarded("doublelevelrewards", paidToManager(&Manager::DoubleRewardGift));
    show(doublerewardPanel, false);
    showCompletePanel();
}

void Manager::DoubleRewardGift() {
    DoubleReward();
    // By now afterreward is set and doublereward cleared, so this run skips both the banner and
    // the offer.
    startSequence(CompleteDelay());
}

void Manager::NoThanksDoubleReward() {
    nothanks = true;
    show(doublerewardPanel, false);
    show(victoryPanel, false);
    showCompletePanel();
}

void Manager::TryVehicle() { ads().showRewarded("tryvehicle", paidToManager(&Manager::TryNewVehicle), 0.5f); }

void Manager::TryNewVehicle() {
    int car = vehiclenumberontrypanel;
    // A number without a template is refused here and not replaced by vehicle 0 as in
    // ActivePlayer.
    tp::Object* templ = car >= 0 && size_t(car) < players.size() ? players[size_t(car)].get() : nullptr;
    if (!templ) {
        // Nothing to swap in: the vehicle in play stays.
        tp::Log::warning(object().name + ": Manager.vehiclenumberontrypanel " + std::to_string(car) +
                         " names no vehicle template; the trial is skipped");
        return;
    }
    // Has to happen while Player still names the old vehicle; after the assignment below it would
    // hide the new one. The old vehicle is hidden, not destroyed.
    show(Player, false);
    show(objectivePanel, false);
    tp::Object* spawned = spawnAtStart(*templ);
    if (spawned) Player = spawned->ref();
    if (auto* cam = rcccam.get()) {
        cam->distance = kCameraDistance;
        cam->height = kCameraHeight;
    }
    // The trial changes only the vehicle in play. Nothing is written to the stored choice or to
    // the owned vehicles, while the end report names the trial vehicle.
    CarNumber = car;
    takeVehicleAudio(spawned);
}

void Manager::TimelineNoThanks() {
    if (auto* events = TimeLineEvents::instance.get()) events->Nothanks();
}

// ---- registry -------------------------------------------------------------------------

void Manager::describe(tp::TypeBuilder<Manager>& t) {
    // Each string is the name under which a member is registered, so data that uses it breaks if
    // the string changes, even when the member keeps its C++ name. Entries made with state, such
    // as totalreward and timer, are filled while the level runs.
    t.field("Animals", &Manager::Animals)
        .field("playerStartingPoint", &Manager::playerStartingPoint)
        .field("spawnPoint", &Manager::spawnPoint)
        .field("Env", &Manager::Env)
        .field("MemoryProps", &Manager::MemoryProps)
        .field("BakedLight", &Manager::BakedLight)
        .field("RealtimeLight", &Manager::RealtimeLight)
        .field("rain", &Manager::rain)
        .field("raintimeline", &Manager::raintimeline)
        .field("snow", &Manager::snow)
        .field("snowtimeline", &Manager::snowtimeline)
        .state("Player", &Manager::Player)
        .field("players", &Manager::players)
        .field("levelreward", &Manager::levelreward)
        .state("timereward", &Manager::timereward)
        .state("totalreward", &Manager::totalreward)
        .state("totalcollectedcoin", &Manager::totalcollectedcoin)
        .field("levelnumber", &Manager::levelnumber)
        .state("CarNumber", &Manager::CarNumber)
        .field("CompleteButtons", &Manager::CompleteButtons)
        .field("canvas", &Manager::canvas)
        .field("controlCanvas", &Manager::controlCanvas)
        .field("victoryPanel", &Manager::victoryPanel)
        .field("defeatPanel", &Manager::defeatPanel)
        .field("completePanel", &Manager::completePanel)
        .field("failedPanel", &Manager::failedPanel)
        .field("pausedPanel", &Manager::pausedPanel)
        .field("timelinePanel", &Manager::timelinePanel)
        .field("objectivePanel", &Manager::objectivePanel)
        .field("presentPanel", &Manager::presentPanel)
        .field("doublerewardPanel", &Manager::doublerewardPanel)
        .field("doublerewardbtn", &Manager::doublerewardbtn)
        .field("cinematicBars", &Manager::cinematicBars)
        .field("loading", &Manager::loading)
        .field("GameAdPanel", &Manager::GameAdPanel)
        .field("RevivePanel", &Manager::RevivePanel)
        .field("checkPoint", &Manager::checkPoint)
        .field("steeringimg", &Manager::steeringimg)
        .field("arrowimg", &Manager::arrowimg)
        .field("steering", &Manager::steering)
        .field("leftright", &Manager::leftright)
        .field("completeParticles", &Manager::completeParticles)
        .field("levelrewardTxt", &Manager::levelrewardTxt)
        .field("timerewardTxt", &Manager::timerewardTxt)
        .field("collectedcoinTxt", &Manager::collectedcoinTxt)
        .field("totalrewardTxt", &Manager::totalrewardTxt)
        .field("countdownText", &Manager::countdownText)
        .field("rewardcountdownText", &Manager::rewardcountdownText)
        .field("levelNumbertxt", &Manager::levelNumbertxt)
        .field("musicSlider", &Manager::musicSlider)
        .field("soundSlider", &Manager::soundSlider)
        .field("loadingSlider", &Manager::loadingSlider)
        .field("loadingTime", &Manager::loadingTime)
        .state("countdowntime", &Manager::countdowntime)
        .state("rewardcountdowntime", &Manager::rewardcountdowntime)
        .field("vehiclenumberontrypanel", &Manager::vehiclenumberontrypanel)
        .state("check", &Manager::check)
        .state("failReason", &Manager::failReason)
        .field("ShowAds", &Manager::ShowAds)
        .state("presentcheck", &Manager::presentcheck)
        .field("doublereward", &Manager::doublereward)
        .state("nothanks", &Manager::nothanks)
        .state("giftclaim", &Manager::giftclaim)
        .state("afterreward", &Manager::afterreward)
        .state("timer", &Manager::timer)
        .state("rccaudio", &Manager::rccaudio)
        .state("sp", &Manager::sp)
        .field("rcccam", &Manager::rcccam)
        .field("timelineSkipBtn", &Manager::timelineSkipBtn)
        .field("EngineStartSound", &Manager::EngineStartSound)
        .field("WaterFallAudio", &Manager::WaterFallAudio)
        .field("OnLevelStart", &Manager::OnLevelStart)
        .field("OnLevelComplete", &Manager::OnLevelComplete)
        .field("OnLevelFailed", &Manager::OnLevelFailed)
        .staticState("Instance", &Manager::Instance);
    describeMethods(t);
}

// The methods scene data and the scenarios call.
void Manager::describeMethods(tp::TypeBuilder<Manager>& t) {
    // The compiler cannot check the pairing of name and method: most of these share one signature,
    // so Level3Gift registered under the name of Level1Gift would build and hand out the wrong
    // vehicle.
    t.method("Checkmemory", &Manager::Checkmemory)
        .method("ActivePlayer", &Manager::ActivePlayer)
        .method("CheckControls", &Manager::CheckControls)
        .method("LevelComplete", &Manager::LevelComplete)
        .method("LevelFailed", &Manager::LevelFailed)
        .method("CompleteDelay", &Manager::CompleteDelay)
        .method("CompleteButtonsDelay", &Manager::CompleteButtonsDelay)
        .method("FailedDelay", &Manager::FailedDelay)
        .method("AnimalVoiceOff", &Manager::AnimalVoiceOff)
        .method("AnimalVoiceOn", &Manager::AnimalVoiceOn)
        .method("Pause", &Manager::Pause)
        .method("Resume", &Manager::Resume)
        .method("Restart", &Manager::Restart)
        .method("Home", &Manager::Home)
        .method("Garage", &Manager::Garage)
        .method("Next", &Manager::Next)
        .method("LevelSkip", &Manager::LevelSkip)
        .method("SkipLevel", &Manager::SkipLevel)
        .method("MusicVolume", &Manager::MusicVolume)
        .method("SoundVolume", &Manager::SoundVolume)
        .method("Controls", &Manager::Controls)
        .method("LoadScene", &Manager::LoadScene)
        .method("LoadScene2", &Manager::LoadScene2)
        .method("CarSound", &Manager::CarSound)
        .method("Loading", &Manager::Loading)
        .method("Loading2", &Manager::Loading2)
        .method("CarSoundOn", &Manager::CarSoundOn)
        .method("Respawn", &Manager::Respawn)
        .method("RespawnCall", &Manager::RespawnCall)
        .method("SpawnParticles", &Manager::SpawnParticles)
        .method("Level1Claim", &Manager::Level1Claim)
        .method("Level3Claim", &Manager::Level3Claim)
        .method("Level5Claim", &Manager::Level5Claim)
        .method("Level7Claim", &Manager::Level7Claim)
        .method("Level9Claim", &Manager::Level9Claim)
        .method("Level11Claim", &Manager::Level11Claim)
        .method("Level13Claim", &Manager::Level13Claim)
        .method("Level15Claim", &Manager::Level15Claim)
        .method("Level1Gift", &Manager::Level1Gift)
        .method("Level3Gift", &Manager::Level3Gift)
        .method("Level5Gift", &Manager::Level5Gift)
        .method("Level7Gift", &Manager::Level7Gift)
        .method("Level9Gift", &Manager::Level9Gift)
        .method("Level11Gift", &Manager::Level11Gift)
        .method("Level13Gift", &Manager::Level13Gift)
        .method("Level15Gift", &Manager::Level15Gift)
        .method("NoThanks", &Manager::NoThanks)
        .method("DoubleLevelReward", &Manager::DoubleLevelReward)
        .method("DoubleReward", &Manager::DoubleReward)
        .method("DoubleRewardClaim", &Manager::DoubleRewardClaim)
        .method("DoubleRewardGift", &Manager::DoubleRewardGift)
        .method("NoThanksDoubleReward", &Manager::NoThanksDoubleReward)
        .method("TryVehicle", &Manager::TryVehicle)
        .method("TryNewVehicle", &Manager::TryNewVehicle)
        .method("TimelineNoThanks", &Manager::TimelineNoThanks);
}

}  // namespace trailpark
