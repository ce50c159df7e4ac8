/*
 * Plays the garage scene through its component and buttons: browsing, buying, unlocking by ad,
 * arriving from a level and leaving for one. The preferences hold the coins, the chosen vehicle in
 * "Car" and one ownership key for each bought vehicle, while the audio manager's flags tell the
 * garage where the player came from. Both have to be set before the scene starts when a test is
 * about arrival. Vehicles count from 0 but their keys from 1, so vehicle 3 is owned through key
 * "4".
 */
#include "frontend/VehicleSelection.h"

#include <algorithm>

#include "FrontendFixture.h"
#include "frontend/VehicleStats.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/World.h"
#include "platform/physics/VehicleTuning.h"
#include "progress/ProgressKeys.h"

namespace {

using trailpark::VehicleSelection;
namespace keys = trailpark::keys;

class GarageTest : public FrontendTest {
protected:
    VehicleSelection& garage() { return component<VehicleSelection>("VehicleSelection"); }
    // The frame after the load lets the garage start up, and the arrival flags are used during it.
    // This is void because ASSERT returns from the function without a value.
    void startGarage() {
        ASSERT_EQ(loadScene("VehicleSelection"), std::nullopt);
        rt().frame();
    }
    bool arrowInteractable(const char* name) { return component<tp::Button>(std::string("Canvas/") + name).interactable; }
    bool arrowsLocked() { return !arrowInteractable("Left") && !arrowInteractable("Right"); }
    // Prices come from the loaded scene, so the purchase tests hold when a price is changed there.
    int price(int v) { return garage().vehicles[size_t(v)].price; }
    // Only the shown vehicle's model and stats panel are up.
    void expectShowing(int v) {
        // An index of -1 matches no vehicle, so expectShowing(-1) checks that all models and
        // panels are hidden.
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(shown("Vehicles/Vehicle" + std::to_string(i)), i == v) << i;
            EXPECT_EQ(shown("Canvas/Stats/Stats" + std::to_string(i)), i == v) << i;
        }
    }
    // Buy, price and ad go together here and Select is their opposite. The arrival after level 9
    // breaks this pattern and is checked without this helper.
    void expectBuyButtons(bool locked) {
        EXPECT_EQ(shown("Canvas/Buy"), locked);
        EXPECT_EQ(shown("Canvas/Price"), locked);
        EXPECT_EQ(shown("Canvas/UnlockAd"), locked);
        EXPECT_EQ(shown("Canvas/Select"), !locked);
    }
};

TEST_F(GarageTest, AFreeVehicleIsOwnedWithoutAKeyAndOwnedKeysUnlockTheirVehicles) {
    // Key "4" belongs to vehicle 3. Vehicle 0 is owned through its price of 0, and key "1" is not
    // written for it.
    prefs().setInt("4", 1);
    startGarage();
    EXPECT_EQ(price(0), 0);
    EXPECT_FALSE(prefs().hasKey("1"));
    for (int v = 0; v < 10; ++v) EXPECT_EQ(garage().vehicles[size_t(v)].unlocked, v == 0 || v == 3) << v;
}

TEST_F(GarageTest, ShowingALockedVehicleStoresItAndOffersOnlyBuyingOrTheAd) {
    startGarage();
    // Showing a vehicle is enough to store it in "Car", even when it is still locked.
    garage().CarBtn(4);
    EXPECT_EQ(prefs().getInt(keys::Car), 4);
    expectShowing(4);
    expectBuyButtons(true);
    EXPECT_EQ(component<tp::Text>("Canvas/Price/Amount").text, std::to_string(price(4)));
    garage().CarBtn(0);
    expectBuyButtons(false);

    garage().CarBtn(10);  // not a vehicle: refused, "Car" stays in range
    EXPECT_EQ(prefs().getInt(keys::Car), 0);
    EXPECT_EQ(garage().indexer, 0);
}

TEST_F(GarageTest, BuyingWithExactlyEnoughCoinsLeavesZeroAndOwnsTheVehicle) {
    addAudioManager();
    startGarage();
    garage().CarBtn(2);
    // Exactly the price tests the boundary: a comparison that asks for more than the price would
    // refuse this purchase.
    prefs().setInt(keys::Coins, price(2));
    garage().Buy();
    EXPECT_EQ(prefs().getInt(keys::Coins), 0);
    EXPECT_EQ(prefs().getInt("3"), 1);
    EXPECT_TRUE(garage().vehicles[2].unlocked);
    EXPECT_EQ(component<tp::Text>("Canvas/Coins/Amount").text, "0");
    expectBuyButtons(false);
    EXPECT_TRUE(playedSfx("Buy"));
    EXPECT_TRUE(shown("UnlockParticles"));
    // The particles last about three seconds and then have to be switched off again.
    runSeconds(3.1);
    EXPECT_FALSE(shown("UnlockParticles"));
}

// Hears as the window's mixer does: stopping a source cuts its one-shots.
class SoundingDevice : public tp::AudioDevice {
public:
    // Only one-shots that have a clip are kept, so music does not count as an effect.
    void play(const tp::AudioSource& source, const tp::ClipPtr& clip, bool oneShot, float) override {
        if (oneShot && clip) sounding_.emplace_back(&source, clip->name);
    }
    // A stop drops all that the source has started and leaves other sources alone.
    void stop(const tp::AudioSource& source) override {
        std::erase_if(sounding_, [&](const auto& s) { return s.first == &source; });
    }
    // There is no clock here: a one-shot counts as heard until its source is stopped.
    bool hears(const std::string& clip) const {
        return std::any_of(sounding_.begin(), sounding_.end(), [&](const auto& s) { return s.second == clip; });
    }

private:
    // The source pointer is only compared and never followed, so it may outlive its source. The
    // clip's name is a copy.
    std::vector<std::pair<const tp::AudioSource*, std::string>> sounding_;
};

TEST_F(GarageTest, TheBuySoundIsStillHeardOnceThePurchaseOrAdUnlockIsShown) {
    auto device = std::make_unique<SoundingDevice>();
    // The reference is taken before the move, since the runtime owns the device afterwards and the
    // pointer here is then empty.
    SoundingDevice& heard = *device;
    tp::switchAudioDevice(rt(), std::move(device));
    addAudioManager();
    startGarage();
    garage().CarBtn(1);
    prefs().setInt(keys::Coins, price(1));
    garage().Buy();
    ASSERT_TRUE(garage().vehicles[1].unlocked);
    // Showing a vehicle stops the effect source, so the sound has to start after the bought
    // vehicle is shown. Started before, it would be gone from the list.
    EXPECT_TRUE(heard.hears("Buy"));

    garage().CarBtn(2);
    EXPECT_FALSE(heard.hears("Buy"));  // browsing on cuts it, as it should
    // The ad unlock is a path of its own and needs the same order.
    garage().UnlockCarAd();
    ASSERT_TRUE(garage().vehicles[2].unlocked);
    EXPECT_TRUE(heard.hears("Buy"));
}

TEST_F(GarageTest, ButtonsThatStopTheEffectSourceStillClick) {
    using Press = void (VehicleSelection::*)();
    // The names are only for the trace, since a member pointer cannot be printed usefully.
    const std::pair<const char*, Press> presses[] = {{"Select", &VehicleSelection::Select},
                                                     {"Cencel", &VehicleSelection::Cencel},
                                                     {"Get1000Coins", &VehicleSelection::Get1000Coins}};
    for (auto [name, press] : presses) {
        SCOPED_TRACE(name);
        makeGame();
        auto device = std::make_unique<SoundingDevice>();
        SoundingDevice& heard = *device;
        tp::switchAudioDevice(rt(), std::move(device));
        addAudioManager();
        // Index 4 is the first level, so Select has a real scene to go to.
        prefs().setInt(keys::Selectlevel, 4);
        startGarage();
        (garage().*press)();
        // Each of these methods stops the effect source, so its click has to be played after that
        // stop to be left here.
        EXPECT_TRUE(heard.hears("Button"));
    }
}

TEST_F(GarageTest, OneCoinShortTakesNothingAndOffersTheCoinsPanel) {
    startGarage();
    garage().CarBtn(2);
    // One coin below the price is the largest balance that must be refused.
    prefs().setInt(keys::Coins, price(2) - 1);
    garage().Buy();
    EXPECT_EQ(prefs().getInt(keys::Coins), price(2) - 1);
    EXPECT_FALSE(garage().vehicles[2].unlocked);
    EXPECT_TRUE(shown("Canvas/NotEnoughCoinPanel"));
    // The coins panel takes the place of the vehicle, so its model and stats are hidden too.
    expectShowing(-1);

    // The reward of 1000 turns price - 1 into price + 999, closes the panel and brings vehicle 2
    // back, so the next purchase leaves 999.
    garage().Get1000Coins();
    EXPECT_EQ(prefs().getInt(keys::Coins), price(2) + 999);
    EXPECT_FALSE(shown("Canvas/NotEnoughCoinPanel"));
    expectShowing(2);
    garage().Buy();
    EXPECT_EQ(prefs().getInt(keys::Coins), 999);
}

TEST_F(GarageTest, TheAdUnlockGoesToTheVehicleShownWhenTheRewardArrives) {
    startGarage();
    garage().CarBtn(5);
    // The ad is asked for with vehicle 5 on show, but the reward comes when 6 is. Key "7" is
    // vehicle 6, and key "6" would have been vehicle 5.
    garage().Unlockvehiclead();
    garage().CarBtn(6);
    garage().UnlockCarAd();
    EXPECT_EQ(prefs().getInt("7"), 1);
    EXPECT_FALSE(prefs().hasKey("6"));
    expectBuyButtons(false);
    EXPECT_TRUE(shown("UnlockParticles"));
}

TEST_F(GarageTest, ArrowsSlideOneVehicleAndStayLockedFor1_3Seconds) {
    startGarage();
    EXPECT_FALSE(shown("Canvas/Left"));
    // The resting position is kept because the slide moves the model itself.
    tp::Vec3 rest = object("Vehicles/Vehicle0").transform().position();
    garage().RightBtn();
    EXPECT_TRUE(garage().right);
    EXPECT_TRUE(arrowsLocked());
    runSeconds(0.25);
    EXPECT_GT(object("Vehicles/Vehicle0").transform().position().x, rest.x + 1);  // sliding towards the target
    // At 0.35 seconds the slide is over. The index changes only then, and the vehicle that left is
    // put back at its resting position, ready to be shown again.
    runSeconds(0.1);
    EXPECT_EQ(garage().indexer, 1);
    EXPECT_FALSE(garage().right);
    expectShowing(1);
    EXPECT_EQ(object("Vehicles/Vehicle0").transform().position(), rest);
    EXPECT_TRUE(shown("Canvas/Left"));
    // 1.25 and 1.35 seconds after the press bracket the lock, which outlasts the slide by about a
    // second.
    runSeconds(0.9);
    EXPECT_TRUE(arrowsLocked());
    runSeconds(0.1);
    EXPECT_FALSE(arrowsLocked());
}

TEST_F(GarageTest, VehiclesOnDisplayStayWhereTheGaragePutsThem) {
    startGarage();
    tp::Vec3 rest = object("RestPoints/Rest0").transform().position();
    runSeconds(2);  // the physics world holds them: no falling, no rolling
    // The small tolerance allows for rounding in the physics but not for a visible drift.
    EXPECT_LT(glm::length(object("Vehicles/Vehicle0").transform().position() - rest), 1e-3f);
    garage().RightBtn();
    runSeconds(0.2);
    EXPECT_GT(object("Vehicles/Vehicle0").transform().position().x, rest.x + 1);
    // After the slide both the hidden vehicle and the new one must be at the same point, so
    // neither keeps an offset.
    runSeconds(1.3);
    EXPECT_LT(glm::length(object("Vehicles/Vehicle0").transform().position() - rest), 1e-3f);
    EXPECT_LT(glm::length(object("Vehicles/Vehicle1").transform().position() - rest), 1e-3f);
}

TEST_F(GarageTest, ArrowsHideAtBothEndsAndDoNothingPastThem) {
    startGarage();
    garage().CarBtn(8);
    // The arrow at the end hides when the slide begins, not when it arrives.
    garage().RightBtn();  // to the last vehicle
    EXPECT_FALSE(shown("Canvas/Right"));
    EXPECT_TRUE(shown("Canvas/Left"));
    // 1.4 seconds is past the lock, so the next press can only be refused because there is no
    // further vehicle.
    runSeconds(1.4);
    EXPECT_EQ(garage().indexer, 9);
    garage().RightBtn();
    EXPECT_FALSE(garage().right);
    runSeconds(1.4);
    EXPECT_EQ(garage().indexer, 9);

    // The same again at the other end, from vehicle 1 down to 0.
    garage().CarBtn(1);
    garage().LeftBtn();  // to the first vehicle
    EXPECT_FALSE(shown("Canvas/Left"));
    EXPECT_TRUE(shown("Canvas/Right"));
    runSeconds(1.4);
    EXPECT_EQ(garage().indexer, 0);
    garage().LeftBtn();
    EXPECT_FALSE(garage().left);
    runSeconds(1.4);
    EXPECT_EQ(garage().indexer, 0);
}

TEST_F(GarageTest, ArrivalAfterALevelShowsThatLevelsVehicle) {
    // Pairs of the level's index and its vehicle. Neither 0 nor 9 is among the vehicles, which is
    // why both arrows are expected in each case.
    const std::pair<int, int> table[] = {{5, 3}, {7, 1}, {9, 5}, {11, 2}, {13, 4}, {15, 8}, {17, 6}, {19, 7}};
    for (auto [level, vehicle] : table) {
        SCOPED_TRACE(level);
        makeGame();
        auto& audio = addAudioManager();
        audio.gametovehicle = true;
        audio.currentLevel = level;
        audio.giftclaim = true;
        startGarage();
        EXPECT_EQ(garage().indexer, vehicle);
        EXPECT_EQ(prefs().getInt(keys::Car), vehicle);
        expectShowing(vehicle);
        // The flag is used up on arrival, or the next visit would jump to this vehicle again.
        EXPECT_FALSE(audio.gametovehicle);
        EXPECT_TRUE(audio.vehicleselectioncheck);
        EXPECT_FALSE(audio.giftclaim);
        EXPECT_TRUE(shown("Canvas/Left"));
        EXPECT_TRUE(shown("Canvas/Right"));
        EXPECT_EQ(audio.musicSource->clip->name, "Theme");
        // After level 9 the gift vehicle is offered by the ad alone.
        EXPECT_EQ(shown("Canvas/Buy"), level != 9);
        EXPECT_EQ(shown("Canvas/Price"), level != 9);
        EXPECT_TRUE(shown("Canvas/UnlockAd"));
    }
}

TEST_F(GarageTest, ArrivalFromALevelWithoutAVehicleKeepsTheFlagAndTheScene) {
    auto& audio = addAudioManager();
    audio.gametovehicle = true;
    // Index 6 has no vehicle of its own, so the arrival is not handled and its flag stays set.
    audio.currentLevel = 6;
    // A value other than 0 shows whether the start writes to "Car". The garage displays vehicle 0
    // while the stored 4 stays.
    prefs().setInt(keys::Car, 4);
    startGarage();
    EXPECT_TRUE(audio.gametovehicle);
    EXPECT_EQ(garage().indexer, 0);
    EXPECT_EQ(prefs().getInt(keys::Car), 4);
    expectShowing(0);
}

TEST_F(GarageTest, GarageButtonAndArrivalTogetherShowVehicleZeroThenTheLevelsVehicle) {
    auto& audio = addAudioManager();
    audio.garage = true;
    audio.gametovehicle = true;
    audio.currentLevel = 13;
    startGarage();
    EXPECT_FALSE(audio.garage);
    EXPECT_FALSE(audio.gametovehicle);
    // The garage flag asks for vehicle 0 and the level for vehicle 4. The level is handled last
    // and wins, and both flags are cleared.
    EXPECT_EQ(garage().indexer, 4);
    EXPECT_TRUE(shown("Canvas/Left"));
}

TEST_F(GarageTest, SelectStoresTheShownVehicleAndBackReturnsToLevelSelection) {
    addAudioManager();
    prefs().setInt("2", 1);
    prefs().setInt(keys::Selectlevel, 5);
    startGarage();
    garage().CarBtn(1);
    // CarBtn has already stored 1, so it is overwritten here to prove that Select stores the
    // vehicle itself.
    prefs().setInt(keys::Car, 0);
    garage().Select();
    EXPECT_EQ(prefs().getInt(keys::Car), 1);
    EXPECT_TRUE(shown("Canvas/Loading"));
    expectShowing(-1);

    startGarage();
    garage().Back();
    // loadingTime is read before any frame runs, while the garage component still exists.
    runSeconds(garage().loadingTime + 0.1);
    EXPECT_EQ(rt().world().activeScene().name, "LevelSelection");
}

// The select button stays up while a slide runs, and the arrows while the
// level loads: neither order may put the next (locked) vehicle into "Car".
TEST_F(GarageTest, TheVehicleSelectedIsTheOneTheLevelGetsEvenDuringASlide) {
    auto press = [this](const char* name) { return component<tp::Button>(std::string("Canvas/") + name).click(); };
    for (bool slideFirst : {true, false}) {
        SCOPED_TRACE(slideFirst ? "select during a slide" : "arrow after select");
        makeGame();
        prefs().setInt(keys::Selectlevel, 4);
        startGarage();
        if (slideFirst) {
            ASSERT_TRUE(press("Right"));
            // A tenth of a second is inside the slide, so Select comes while vehicle 0 is still
            // leaving.
            runSeconds(0.1);
            ASSERT_TRUE(press("Select"));
        } else {
            ASSERT_TRUE(press("Select"));
            // The result is not checked: the press may be refused or ignored, as long as the state
            // below holds.
            press("Right");
        }
        // Longer than a whole slide, so one that was not cancelled would have moved the index to 1
        // by now.
        runSeconds(0.5);
        EXPECT_EQ(prefs().getInt(keys::Car), 0);
        EXPECT_EQ(garage().indexer, 0);
        EXPECT_FALSE(garage().right);
        expectShowing(-1);
        EXPECT_TRUE(arrowsLocked());
    }
}

TEST_F(GarageTest, StatsPanelsShowTheirVehiclesTuning) {
    startGarage();
    // The panel is brought up first, since it is the shown panel whose bars are compared.
    garage().CarBtn(9);
    auto& stats = component<trailpark::VehicleStats>("Canvas/Stats/Stats9");
    // The bars are the physics tuning's own figures, not a table of the garage's.
    ASSERT_EQ(stats.shownTuning(), 9);
    const tp::VehicleTuning tuning = tp::VehicleTuning::preset(9);
    EXPECT_FLOAT_EQ(stats.speedBar->fillAmount, tuning.statSpeed());
    EXPECT_FLOAT_EQ(stats.accelerationBar->fillAmount, tuning.statAcceleration());
    EXPECT_FLOAT_EQ(stats.handlingBar->fillAmount, tuning.statHandling());
    // The last vehicle has to be faster than the first, so panels that all show the same figures
    // would fail.
    EXPECT_GT(stats.speedBar->fillAmount, trailpark::VehicleStats::statsFor(0).speed);
}

}  // namespace
