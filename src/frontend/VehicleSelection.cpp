/*
 * Runs the garage screen, where CarBtn is the centre: it sets indexer, swaps models and stats
 * panels, stores the vehicle and picks the buttons from its unlocked flag. An arrow raises right
 * or left and starts a routine; while the flag is up, onFixedStep moves the shown model towards
 * targetPos, until the routine calls CarBtn for the neighbour and puts the old model back at rest.
 * Buy and UnlockCarAd write the vehicle's key and set unlocked before they call CarBtn again.
 * CarBtn stops the effect source, so sounds meant to be heard are started after it. Select and
 * Back both end in loadingThen, which loads the next scene after a wait.
 */
#include "frontend/VehicleSelection.h"

#include <algorithm>

#include "analytics/GameEvents.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontendSettingsKeys.h"
#include "game/Progress.h"
#include "game/Wallet.h"
#include "platform/Math.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/physics/Body.h"
#include "progress/AudioManager.h"
#include "progress/ProgressKeys.h"

namespace trailpark {

tp::Ref<VehicleSelection> VehicleSelection::Instance;

namespace {
// The slide lasts kSlideSeconds and the arrows stay off for kSettleSeconds more, so at normal time
// scale the next press is taken about 1.3 seconds after the last.
constexpr double kSlideSeconds = 0.3;
constexpr double kSettleSeconds = 1.0;
constexpr double kParticleSeconds = 3.0;
}  // namespace

// The results are positions in vehicles: level 9 gives vehicle 5, while level 10 has no case and
// gives -1.
int VehicleSelection::arrivalVehicle(int currentLevel) {
    switch (currentLevel) {
        case 5: return 3;
        case 7: return 1;
        case 9: return 5;
        case 11: return 2;
        case 13: return 4;
        case 15: return 8;
        case 17: return 6;
        case 19: return 7;
        default: return -1;
    }
}

// Null when indexer is off the list. An empty list counts too: lastIndex is then -1, and even
// indexer 0 lies above it. The pointer goes into the vector, so it must not be kept across a
// change of the list.
Vehicles* VehicleSelection::shown() {
    if (indexer < 0 || indexer > lastIndex()) return nullptr;
    return &vehicles[size_t(indexer)];
}

void VehicleSelection::showCoins(int coins) {
    if (auto* t = coinTxt.get()) t->text = runtime().services().words().number(coins);
}

void VehicleSelection::onCreate() {
    // The first garage created stays the Instance while that reference holds; the ad requests pass
    // it as the receiver of their payouts.
    if (!Instance) Instance = ref<VehicleSelection>();
    tp::show(Env, true);
    tp::show(vehicless, true);
}

void VehicleSelection::showOwnedButtons() {
    tp::show(buyBtn, false);
    tp::show(selectBtn, true);
    tp::show(price, false);
    tp::show(unlockAdbtn, false);
}

// The unlocked flags are filled from the preferences before any CarBtn call, because CarBtn
// chooses the buttons from them. What is shown first then depends on the flags the AudioManager
// carries over from the previous scene.
void VehicleSelection::onFirstFrame() {
    runtime().services().audio().setPaused(false);
    FrontEnd::useFrontEndInterstitial(runtime());
    auto* audio = AudioManager::Instance.get();
    if (audio) {
        audio->vehicleselectioncheck = true;
        audio->giftclaim = false;
    }
    showCoins(runtime().services().prefs().getInt(keys::Coins));
    for (auto& v : vehicles) {
        // A free vehicle needs no stored key; a priced one is unlocked by a non-zero value under
        // its name.
        if (v.price == 0) {
            v.unlocked = true;
        } else if (runtime().services().prefs().getInt(v.name) != 0) {
            v.unlocked = true;
            // The scene opens on a free vehicle, whose buttons are these anyway.
            showOwnedButtons();
        }
    }
    SetVehiclePositions();
    // Without the AudioManager there is no record of where the player came from, so the first
    // vehicle is shown.
    if (!audio) {
        CarBtn(0);
        return;
    }
    if (audio->garage) {
        audio->PlayMusic("Theme");
        CarBtn(0);
        tp::show(rightBtn, true);
        tp::show(leftBtn, false);
        // The flag lives on the AudioManager, so it is cleared here once it has been acted on.
        audio->garage = false;
    }
    // Comes after the garage case, so when both flags are set the arrival vehicle replaces vehicle
    // 0.
    if (audio->gametovehicle) {
        audio->PlayMusic("Theme");
        int vehicle = arrivalVehicle(audio->currentLevel);
        if (vehicle >= 0) {
            CarBtn(vehicle);
            audio->gametovehicle = false;
            tp::show(leftBtn, true);
            tp::show(rightBtn, true);
            // Level 9 arrives on vehicle 5. If that one is still locked, CarBtn has just shown its
            // price and buy button; hiding them afterwards leaves the ad as the offer on screen.
            // The next CarBtn call decides the buttons afresh.
            if (audio->currentLevel == 9) {
                tp::show(buyBtn, false);
                tp::show(price, false);
            }
        }
    }
}

void VehicleSelection::CarBtn(int index) {
    if (index < 0 || index > lastIndex()) {
        tp::Log::warning("VehicleSelection: no vehicle " + std::to_string(index) + " in the garage's list");
        return;
    }
    // Cuts any effect still playing, including one the caller has just started.
    FrontEnd::stopSfx();
    indexer = index;
    // All models and panels are hidden, not just the last one, since a call may jump between any
    // two vehicles.
    for (auto& v : vehicles) {
        tp::show(v.car, false);
        tp::show(v.stats, false);
    }
    Vehicles& v = vehicles[size_t(index)];
    tp::show(v.car, true);
    tp::show(v.stats, true);
    if (auto* t = priceTxt.get()) t->text = runtime().services().words().number(v.price);
    // Browsing alone already stores the vehicle in "Car", locked or not, which is why Select has
    // to stop a running slide.
    Progress browsing(runtime().services().prefs());
    browsing.chooseVehicle(index);
    browsing.commit();
    if (v.unlocked) {
        showOwnedButtons();
    } else {
        tp::show(price, true);
        tp::show(buyBtn, true);
        tp::show(selectBtn, false);
        tp::show(unlockAdbtn, true);
    }
}

// An arrow that is missing or has no Button component is skipped.
void VehicleSelection::setArrowsInteractable(bool on) {
    for (auto* arrowRef : {&leftBtn, &rightBtn})
        if (auto* o = arrowRef->get())
            if (auto* b = o->findComponent<tp::Button>()) b->interactable = on;
}

void VehicleSelection::RightBtn() {
    ButtonClickSFX();
    if (indexer >= lastIndex()) return;
    right = true;
    // Held off until the routine has finished, so a second press can't start another slide over
    // this one.
    setArrowsInteractable(false);
    startSequence(Rightvehicleoff());
    tp::show(leftBtn, true);
    tp::show(unlockParticles, false);
    // The routine waits before it changes indexer, so this is still the vehicle being left. With
    // ten vehicles, a press at 8 leads to 9, the last, and the right arrow goes.
    if (indexer == lastIndex() - 1) {
        tp::show(rightBtn, false);
        tp::show(leftBtn, true);
    }
}

void VehicleSelection::LeftBtn() {
    ButtonClickSFX();
    if (indexer > 0) {
        left = true;
        setArrowsInteractable(false);
        startSequence(Leftvehicleoff());
        tp::show(rightBtn, true);
        tp::show(unlockParticles, false);
    }
    // Here too indexer is the vehicle being left: from 1 the slide leads to 0, where there is
    // nothing further left.
    if (indexer <= 1) {
        tp::show(leftBtn, false);
        tp::show(rightBtn, true);
    }
}

// Moves the shown model only while a slide flag is up. Until the routine calls CarBtn, the shown
// vehicle is the one sliding out.
void VehicleSelection::onFixedStep() {
    if (!right && !left) return;
    auto* v = shown();
    auto* model = v ? v->car.get() : nullptr;
    auto* target = targetPos.get();
    if (!model || !target) return;
    // A fixed distance per step, as the garage's slide was tuned that way.
    tp::Vec3 from = model->transform().position();
    tp::Vec3 to = target->transform().position();
    tp::Vec3 delta = to - from;
    float distance = glm::length(delta);
    // With speed 0.5 and 2 units to go, a quarter of the way is covered, which is 0.5 units. With
    // 0.4 left the model lands on the target, so it doesn't overshoot, and a distance of 0 is
    // never divided by.
    tp::Vec3 next = distance <= speed || distance == 0.0f ? to : from + delta * (speed / distance);
    place(*model, next, model->transform().rotation());
}

void VehicleSelection::place(tp::Object& model, const tp::Vec3& position, const tp::Quat& rotation) {
    // A vehicle on display is the level's own, with a body the physics world
    // holds; moving only the object would leave the body behind.
    if (auto* body = model.findComponent<tp::Body>())
        body->teleport(position, rotation);
    else
        model.transform().setPositionAndRotation(position, rotation);
}

void VehicleSelection::leaveVehicle(int index) {
    if (index < 0 || index > lastIndex()) return;
    // Hidden before it is moved, so the jump back to its rest pose isn't seen.
    tp::show(vehicles[size_t(index)].car, false);
    restVehicle(index);
}

void VehicleSelection::restVehicle(int index) {
    if (index < 0 || index > lastIndex()) return;
    auto* model = vehicles[size_t(index)].car.get();
    // vehpos is a separate list and may be shorter than vehicles; a vehicle without a rest pose
    // stays where it is.
    auto* rest = index < int(vehpos.size()) ? vehpos[size_t(index)].get() : nullptr;
    if (!model || !rest) return;
    place(*model, rest->transform().position(), rest->transform().rotation());
}

tp::Routine VehicleSelection::Rightvehicleoff() {
    co_await tp::WaitScaled{kSlideSeconds};
    // Read after the wait, as CarBtn may have changed the shown vehicle in the meantime.
    int from = indexer;
    CarBtn(from + 1);
    // Lowered as soon as the new vehicle is shown; otherwise onFixedStep would start pulling that
    // one to the target.
    right = false;
    // If CarBtn refused the index, indexer is unchanged and the old vehicle is still the one on
    // display, so it must not be hidden.
    if (indexer != from) leaveVehicle(from);
    co_await tp::WaitScaled{kSettleSeconds};
    setArrowsInteractable(true);
}

// The mirror of Rightvehicleoff: from vehicle 3 it shows 2, then puts 3 back at rest.
tp::Routine VehicleSelection::Leftvehicleoff() {
    co_await tp::WaitScaled{kSlideSeconds};
    int from = indexer;
    CarBtn(from - 1);
    left = false;
    if (indexer != from) leaveVehicle(from);
    co_await tp::WaitScaled{kSettleSeconds};
    setArrowsInteractable(true);
}

tp::Routine VehicleSelection::particlesoff() {
    co_await tp::WaitScaled{kParticleSeconds};
    tp::show(unlockParticles, false);
}

void VehicleSelection::showUnlock() {
    tp::show(unlockParticles, true);
    startSequence(particlesoff());
}

// Reports the first price out of range and looks no further; a price of -5 on the third vehicle is
// named as vehicles[2].price. No value means that every price fits.
std::optional<std::string> VehicleSelection::validate() const {
    for (size_t i = 0; i < vehicles.size(); ++i)
        if (vehicles[i].price < 0 || vehicles[i].price > kMaxCoinAmount)
            return "vehicles[" + std::to_string(i) + "].price " + std::to_string(vehicles[i].price) + " is outside 0 to " +
                   std::to_string(kMaxCoinAmount);
    return std::nullopt;
}

void VehicleSelection::Buy() {
    ButtonClickSFX();
    Vehicles* v = shown();
    if (!v) return;
    // The price and the vehicle's key are one commit.
    auto entry = Wallet::of(runtime()).begin();
    // When the coins don't suffice, the method returns without committing the entry and the panel
    // offers the way on.
    if (!entry.spend(v->price, CoinFlow::VehiclePurchase)) {
        for (auto& o : veh) tp::show(o, false);
        tp::show(notEnoughCoinPanel, true);
        return;
    }
    // Checked before the key is written, so buying a vehicle whose key is already 1 logs no second
    // unlock.
    if (entry.keys().getInt(v->name) != 1) tp::GameEvents::vehicleUnlock(indexer, "coins");
    entry.keys().setInt(v->name, 1);
    showCoins(entry.commit());
    showOwnedButtons();
    // Has to be set before CarBtn, which would otherwise bring the price and the buy button back.
    v->unlocked = true;
    CarBtn(indexer);
    // After CarBtn: it stops the effect source, which would cut the sound at once.
    FrontEnd::playSfx("Buy");
    showUnlock();
}

// The click goes after CarBtn: it stops the effect source, cutting the click.
void VehicleSelection::Cencel() {
    tp::show(notEnoughCoinPanel, false);
    // Shows the same vehicle again, which restores its model and buttons once the panel is closed.
    CarBtn(indexer);
    ButtonClickSFX();
}

void VehicleSelection::Coins1000() { FrontEnd::askRewardedAd("get1000coin", Instance, &VehicleSelection::Get1000Coins); }

void VehicleSelection::Get1000Coins() {
    FrontEnd::stopSfx();
    showCoins(Wallet::of(runtime())
                  .pay(runtime().services().settings().getInt(frontendkeys::kGarageCoinReward, 0, 0, kMaxCoinAmount), CoinFlow::FreeCoins));
    tp::show(notEnoughCoinPanel, false);
    CarBtn(indexer);
    ButtonClickSFX();  // after CarBtn, as in Cencel
}

void VehicleSelection::Unlockvehiclead() {
    FrontEnd::askRewardedAd("vehicle_unlock", Instance, &VehicleSelection::UnlockCarAd, 0.2f);
}

void VehicleSelection::UnlockCarAd() {
    ButtonClickSFX();
    FrontEnd::stopSfx();
    Vehicles* v = shown();
    if (!v) return;
    if (runtime().services().prefs().getInt(v->name) != 1) tp::GameEvents::vehicleUnlock(indexer, "ad");
    // No coins move here, so the key is written straight to the preferences without a Wallet
    // entry.
    runtime().services().prefs().setInt(v->name, 1);
    v->unlocked = true;
    CarBtn(indexer);
    FrontEnd::playSfx("Buy");  // after CarBtn, as in Buy
    tp::show(notEnoughCoinPanel, false);
    showUnlock();
}

void VehicleSelection::Select() {
    // Stop first, as Back does: the other way round cuts the click at once.
    FrontEnd::stopSfx();
    ButtonClickSFX();
    // The choice is final: a slide still running, or an arrow pressed while
    // the level loads, would show the next vehicle and store it in "Car",
    // so the level would spawn a vehicle that may not be owned.
    stopSequences();
    // The stopped routine can no longer lower these flags, and onFixedStep would go on moving the
    // model.
    right = left = false;
    setArrowsInteractable(false);
    for (auto& o : veh) tp::show(o, false);
    Progress progress(runtime().services().prefs());
    progress.chooseVehicle(indexer);
    int selectlevel = progress.selectedLevel();
    if (!isLevelIndex(selectlevel)) {
        tp::Log::warning("Selectlevel holds " + std::to_string(selectlevel) +
                         ", not a level's build index 4 to 19: the first level is loaded");
        selectlevel = kFirstLevelIndex;
        progress.chooseLevel(selectlevel);
    }
    // The vehicle and a replaced level are committed together, before the loading starts.
    progress.commit();
    // Started after stopSequences, which would have ended it with the others.
    startSequence(Loading(selectlevel));
}

void VehicleSelection::Back() {
    FrontEnd::stopSfx();
    ButtonClickSFX();
    startSequence(Loading2("LevelSelection"));
}

void VehicleSelection::SetVehiclePositions() {
    // At indexer 3 this puts vehicle 2 back at rest; at 0 there is no vehicle before it.
    if (indexer > 0) restVehicle(indexer - 1);
}

void VehicleSelection::SetBodyPosition() {
    Vehicles* v = shown();
    if (!v) return;
    auto* body = v->body.get();
    // In this method the name means the pose object and hides the member function place.
    auto* place = v->bodypos.get();
    if (body && place) body->transform().setPositionAndRotation(place->transform().position(), place->transform().rotation());
}

void VehicleSelection::LoadScene(int str) { startSequence(Loading(str)); }

void VehicleSelection::LoadScene2(std::string str) { startSequence(Loading2(std::move(str))); }

// The empty name tells loadingThen to load by build index; Loading2 passes a name, and its -1 is
// then not used.
tp::Routine VehicleSelection::Loading(int str) { return loadingThen(str, {}); }

tp::Routine VehicleSelection::Loading2(std::string str) { return loadingThen(-1, std::move(str)); }

// The name is taken by value because the coroutine still needs it after the wait, when a caller's
// string could be gone.
tp::Routine VehicleSelection::loadingThen(int buildIndex, std::string name) {
    tp::show(loading, true);
    FrontEnd::showInterstitialWithLoading();
    co_await tp::WaitScaled{loadingTime};
    if (name.empty())
        runtime().world().loadScene(buildIndex);
    else
        runtime().world().loadScene(name);
}

void VehicleSelection::ButtonClickSFX() { FrontEnd::playSfx("Button"); }

// What the scene fills in is registered as a field; indexer, right and left change at run time and
// are registered as state.
void VehicleSelection::describe(tp::TypeBuilder<VehicleSelection>& t) {
    t.field("Env", &VehicleSelection::Env)
        .field("vehicless", &VehicleSelection::vehicless)
        .field("vehicles", &VehicleSelection::vehicles)
        .field("veh", &VehicleSelection::veh)
        .field("vehpos", &VehicleSelection::vehpos)
        .field("targetPos", &VehicleSelection::targetPos)
        .field("unlockAdbtn", &VehicleSelection::unlockAdbtn)
        .field("coinTxt", &VehicleSelection::coinTxt)
        .field("priceTxt", &VehicleSelection::priceTxt)
        .field("loadingSlider", &VehicleSelection::loadingSlider)
        .field("loading", &VehicleSelection::loading)
        .field("loadingTime", &VehicleSelection::loadingTime)
        .field("speed", &VehicleSelection::speed)
        .field("leftBtn", &VehicleSelection::leftBtn)
        .field("rightBtn", &VehicleSelection::rightBtn)
        .field("buyBtn", &VehicleSelection::buyBtn)
        .field("selectBtn", &VehicleSelection::selectBtn)
        .field("price", &VehicleSelection::price)
        .field("notEnoughCoinPanel", &VehicleSelection::notEnoughCoinPanel)
        .field("unlockParticles", &VehicleSelection::unlockParticles)
        .state("indexer", &VehicleSelection::indexer)
        .state("right", &VehicleSelection::right)
        .state("left", &VehicleSelection::left)
        .staticState("Instance", &VehicleSelection::Instance)
        .method("CarBtn", &VehicleSelection::CarBtn)
        .method("RightBtn", &VehicleSelection::RightBtn)
        .method("LeftBtn", &VehicleSelection::LeftBtn)
        .method("Buy", &VehicleSelection::Buy)
        .method("Cencel", &VehicleSelection::Cencel)
        .method("Coins1000", &VehicleSelection::Coins1000)
        .method("Get1000Coins", &VehicleSelection::Get1000Coins)
        .method("Unlockvehiclead", &VehicleSelection::Unlockvehiclead)
        .method("UnlockCarAd", &VehicleSelection::UnlockCarAd)
        .method("Select", &VehicleSelection::Select)
        .method("Back", &VehicleSelection::Back)
        .method("SetVehiclePositions", &VehicleSelection::SetVehiclePositions)
        .method("SetBodyPosition", &VehicleSelection::SetBodyPosition)
        .method("LoadScene", &VehicleSelection::LoadScene)
        .method("Loading", &VehicleSelection::Loading)
        .method("LoadScene2", &VehicleSelection::LoadScene2)
        .method("Loading2", &VehicleSelection::Loading2)
        .method("ButtonClickSFX", &VehicleSelection::ButtonClickSFX)
        .method("Rightvehicleoff", &VehicleSelection::Rightvehicleoff)
        .method("Leftvehicleoff", &VehicleSelection::Leftvehicleoff)
        .method("particlesoff", &VehicleSelection::particlesoff);
}

}  // namespace trailpark
