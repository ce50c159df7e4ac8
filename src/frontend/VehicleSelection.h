#pragma once
#include <string>
#include <vector>

#include "frontend/Vehicles.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The garage: the ten vehicles one at a time, browsed with two arrows; a
// locked one is bought with coins or unlocked by a rewarded ad, and the
// select button stores the shown vehicle in "Car" and loads the chosen level.
class VehicleSelection : public tp::Component {
public:
    tp::Ref<tp::Object> Env;
    tp::Ref<tp::Object> vehicless;
    std::vector<Vehicles> vehicles;
    std::vector<tp::Ref<tp::Object>> veh;
    std::vector<tp::Ref<tp::Object>> vehpos;  // rest poses, by vehicle index
    tp::Ref<tp::Object> targetPos;
    tp::Ref<tp::Object> unlockAdbtn;
    tp::Ref<tp::Text> coinTxt;
    tp::Ref<tp::Text> priceTxt;
    tp::Ref<tp::Slider> loadingSlider;  // not read
    tp::Ref<tp::Object> loading;
    float loadingTime = 0;
    float speed = 0;  // world units per physics step
    tp::Ref<tp::Object> leftBtn;
    tp::Ref<tp::Object> rightBtn;
    tp::Ref<tp::Object> buyBtn;
    tp::Ref<tp::Object> selectBtn;
    tp::Ref<tp::Object> price;
    tp::Ref<tp::Object> notEnoughCoinPanel;
    tp::Ref<tp::Object> unlockParticles;
    int indexer = 0;     // run time: the shown vehicle
    bool right = false;  // run time: a slide is running
    bool left = false;
    static tp::Ref<VehicleSelection> Instance;

    // Shows vehicle index; an index outside the list is refused with a warning.
    void CarBtn(int index);
    void RightBtn();
    void LeftBtn();
    void Buy();
    void Cencel();
    void Coins1000();
    // The "get1000coin" payout.
    void Get1000Coins();
    void Unlockvehiclead();
    // The "vehicle_unlock" payout: unlocks the vehicle shown when it arrives.
    void UnlockCarAd();
    void Select();
    void Back();
    void SetVehiclePositions();
    void SetBodyPosition();
    void LoadScene(int str);
    tp::Routine Loading(int str);
    void LoadScene2(std::string str);
    tp::Routine Loading2(std::string str);
    void ButtonClickSFX();
    tp::Routine Rightvehicleoff();
    tp::Routine Leftvehicleoff();
    tp::Routine particlesoff();

    // The vehicle shown on arrival from a level (gametovehicle), by the build
    // index of that level; -1 for a level that has none.
    static int arrivalVehicle(int currentLevel);

    void onCreate() override;
    void onFirstFrame() override;
    std::optional<std::string> validate() const override;
    void onFixedStep() override;

    static void describe(tp::TypeBuilder<VehicleSelection>& t);

private:
    Vehicles* shown();
    int lastIndex() const { return int(vehicles.size()) - 1; }
    void setArrowsInteractable(bool on);
    void restVehicle(int index);
    static void place(tp::Object& model, const tp::Vec3& position, const tp::Quat& rotation);
    // Hides the model of the vehicle a slide left and puts it back at rest.
    void leaveVehicle(int index);
    void showOwnedButtons();
    void showUnlock();
    void showCoins(int coins);
    tp::Routine loadingThen(int buildIndex, std::string name);
};

}  // namespace trailpark
