/*
 * Checks the path from raw input to a driven vehicle: held keys, pad buttons and analogue sticks
 * become steer, throttle and brake values, which are then handed to one vehicle in the scene. The
 * conversions are tested without a scene, while handing over the controls and finding the pause
 * button need loaded objects. Letting go matters as much as pressing, because other things, such
 * as an autopilot or an on-screen wheel, may steer the same vehicle.
 */
#include "ClientTestSupport.h"

#include "input/PauseKey.h"
#include "input/PlayerInput.h"
#include "input/VehicleInput.h"
#include "platform/Button.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/VehicleController.h"

namespace tp::client {
namespace {

using test::ClientRuntimeTest;

class DriveKeysTest : public ClientRuntimeTest {};

TEST_F(DriveKeysTest, ArrowsAndLettersSteerDriveAndBrakeEachOnTheirOwnKey) {
    app::PlayerInput k;
    EXPECT_FALSE(k.keyDown(*rt, "NoSuchKey"));
    EXPECT_TRUE(k.keyDown(*rt, "Left"));
    k.keyDown(*rt, "a");  // names match without regard to case
    k.keyDown(*rt, "W");
    k.keyDown(*rt, "Space");
    DriveControls c = k.controls();
    EXPECT_EQ(c.steer, -1);
    EXPECT_EQ(c.throttle, 1);
    EXPECT_EQ(c.brake, 1);
    k.keyUp(*rt, "A");  // the arrow is still held
    EXPECT_EQ(k.controls().steer, -1);
    k.keyDown(*rt, "Right");
    // Opposite directions cancel: -1 from the left arrow and +1 from the right give 0.
    EXPECT_EQ(k.controls().steer, 0);
    k.keyUp(*rt, "Right");
    k.keyUp(*rt, "Left");
    // Both left keys are up by now, so the -1 below comes from the pad alone. W and Space are
    // still held, which means releaseAll has to clear keys and pad together.
    k.padDown(*rt, "dpleft");
    EXPECT_EQ(k.controls().steer, -1);
    k.releaseAll();
    EXPECT_FALSE(k.controls().active());
}

TEST(VehicleInputControls, TheGamepadHasADeadZoneAndTriggersPullBothWays) {
    EXPECT_EQ(VehicleInput::fromGamepad(0.1f, 0, 0, false).steer, 0);
    EXPECT_NEAR(VehicleInput::fromGamepad(-1, 0, 0, false).steer, -1, 1e-5f);
    // The second trigger value drives forwards and the third pulls back. The first 0.05 of travel
    // is ignored and the rest stretched to 0..1, so 0.25 counts as 0.2 / 0.95, about 0.21, leaving
    // a throttle of about 0.79.
    EXPECT_NEAR(VehicleInput::fromGamepad(0, 1, 0.25f, false).throttle, 1 - (0.25f - 0.05f) / 0.95f, 1e-5f);
    // The gamepad alone already gives full steer and throttle; adding held keys must not push
    // either past 1.
    DriveControls both = VehicleInput::combine(VehicleInput::fromKeys(false, true, true, false, false),
                                               VehicleInput::fromGamepad(1, 1, 0, true));
    EXPECT_EQ(both.steer, 1);
    EXPECT_EQ(both.throttle, 1);
    EXPECT_EQ(both.brake, 1);
}

TEST(VehicleInputControls, TheBrakePedalReversesAStoppedVehicle) {
    VehicleController v;
    v.speedKmh = 30;
    // The braces hold steer, throttle and brake in that order. At 30 km/h the pedal stays a brake;
    // at 0.5 km/h the same pedal becomes throttle -1.
    DriveControls moving = VehicleInput::brakeReverses({0, 0, 1}, &v);
    EXPECT_EQ(moving.brake, 1);
    EXPECT_EQ(moving.throttle, 0);
    v.speedKmh = 0.5f;
    DriveControls stopped = VehicleInput::brakeReverses({0, 0, 1}, &v);
    EXPECT_EQ(stopped.brake, 0);
    EXPECT_EQ(stopped.throttle, -1);
    EXPECT_EQ(VehicleInput::brakeReverses({0, 1, 1}, &v).throttle, 1) << "gas and brake together: no reversing";
}

class VehicleInputTest : public ClientRuntimeTest {
protected:
    // Parked comes first in the scene but is inactive, so it must be passed over in favour of Car.
    // The base SetUp has to run first because it creates the runtime.
    void SetUp() override {
        ClientRuntimeTest::SetUp();
        ASSERT_EQ(loadText(R"({ "objects": [
          { "name": "Parked", "active": false, "components": [ { "type": "VehicleController" } ] },
          { "name": "Car", "components": [ { "type": "VehicleController" } ] },
          { "name": "Other", "components": [ { "type": "VehicleController" } ] },
          { "name": "Route", "components": [ { "type": "Autopilot" } ] } ] })"),
                  std::nullopt);
        rt->world().findPath("Route")->findComponent<Autopilot>()->vehicle = rt->world().findPath("Car")->ref();
    }
    VehicleController& car() { return *rt->world().findPath("Car")->findComponent<VehicleController>(); }
    // Remembers between calls whether it still has controls to let go of, so one instance serves a
    // whole test.
    VehicleInput input;
};

TEST_F(VehicleInputTest, ControlsGoToTheFirstLiveVehicleAndLetGoOnce) {
    EXPECT_EQ(input.apply(*rt, {1, 1, 0}), &car());
    EXPECT_EQ(car().steerInput, 1);
    EXPECT_EQ(car().throttleInput, 1);
    EXPECT_EQ(input.apply(*rt, {}), &car());  // keys let go: the vehicle is told once
    EXPECT_EQ(car().steerInput, 0);
    car().steerInput = -0.5f;  // the on-screen wheel steers now
    // A second idle call writes nothing. If zeros were sent on every call, they would wipe out the
    // -0.5 set by the other control.
    EXPECT_EQ(input.apply(*rt, {}), nullptr);
    EXPECT_EQ(car().steerInput, -0.5f);
}

TEST_F(VehicleInputTest, TheAutopilotKeepsTheWheelWhileItDrives) {
    rt->world().findPath("Route")->findComponent<Autopilot>()->driving = true;
    // The result is null even though Other is live and has no autopilot: the controls are dropped,
    // not passed on to the next vehicle.
    EXPECT_EQ(input.apply(*rt, {1, 1, 1}), nullptr);
    EXPECT_EQ(car().throttleInput, 0);
}

// A level manager stand-in: something with a Pause method to wire a button to.
class PauseTarget : public Component {
public:
    int pauses = 0;
    void Pause() { ++pauses; }
    // Publishes the method under the name that the onClick entries in the scene text refer to.
    static void describe(TypeBuilder<PauseTarget>& t) { t.method("Pause", &PauseTarget::Pause); }
};

class PauseKeyTest : public ClientRuntimeTest {
protected:
    void SetUp() override {
        ClientRuntimeTest::SetUp();
        // Must happen before a test loads its scene, since the scene text names this type.
        TypeRegistry::instance().add<PauseTarget>("PauseTarget");
    }
};

TEST_F(PauseKeyTest, PressesTheShownButtonWiredToPauseElseOneCalledPause) {
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Manager", "components": [ { "type": "PauseTarget" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Menu", "components": [ { "type": "Button", "label": "Pause" } ] },
      { "name": "Hidden", "active": false, "components": [ { "type": "Button",
          "onClick": [ { "target": "Manager", "component": "PauseTarget", "method": "Pause" } ] } ] },
      { "name": "Wired", "components": [ { "type": "Button", "label": "II",
          "onClick": [ { "target": "Manager", "component": "PauseTarget", "method": "Pause" } ] } ] } ] } ] })"),
              std::nullopt);
    auto* wired = rt->world().findPath("Canvas/Wired")->findComponent<Button>();
    // Menu comes earlier and is labelled Pause, yet the wired button wins; Hidden is wired too but
    // inactive, so it is skipped.
    EXPECT_EQ(PauseKey::findPauseButton(*rt), wired);
    EXPECT_TRUE(PauseKey::press(*rt));
    EXPECT_EQ(rt->world().findPath("Manager")->findComponent<PauseTarget>()->pauses, 1);
    // A button that can't be clicked no longer qualifies, so the search falls back to the label.
    wired->interactable = false;
    EXPECT_EQ(PauseKey::findPauseButton(*rt), rt->world().findPath("Canvas/Menu")->findComponent<Button>());
    int presses = 0;
    rt->world().findPath("Canvas/Menu")->findComponent<Button>()->onClick.addCall([&] { ++presses; });
    EXPECT_TRUE(PauseKey::press(*rt));
    EXPECT_EQ(presses, 1);
    rt->world().findPath("Canvas/Menu")->setShown(false);
    // Wired is still not interactable and Menu is now hidden, so nothing is left to press.
    EXPECT_FALSE(PauseKey::press(*rt));
}

}  // namespace
}  // namespace tp::client
