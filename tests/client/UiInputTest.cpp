/*
 * Pointer downs, moves and ups are fed to a UiInput over canvases loaded from JSON, and the
 * results are read back as button clicks, slider values, overlay presses, pointer state and
 * driving controls. UiInputTest hooks callbacks that append to clicks and values, so order and
 * number can be checked as well as effect. TouchDrivingTest holds fingers down and reads the
 * DriveControls they amount to. Input is in pixels from the top-left while the layouts measure
 * from the bottom-left, so y is flipped wherever a test aims by layout position.
 */
#include "ClientTestSupport.h"

#include "app/client/UiInput.h"
#include "platform/Button.h"
#include "platform/Object.h"
#include "platform/Services.h"
#include "platform/Slider.h"
#include "platform/World.h"

namespace tp::client {
namespace {

using test::ClientRuntimeTest;

// Puts one overlay button up each pass and counts the presses it sees.
class OverlayProbe : public Component {
public:
    int presses = 0;
    void onOverlay() override {
        // Play is 200 by 100 around (100, 100) from the bottom, which is x 0 to 200 and y 450 to
        // 550 from the top, the very rectangle used here.
        if (runtime().services().gui().Button({0, 450, 200, 100}, "Skip")) ++presses;
    }
};

// With the anchor at [0, 0], pos is the centre of a control measured from the bottom-left. Play
// spans x 0 to 200, Shop 300 to 500 and Locked 600 to 800. The taps below depend on these numbers.
const char* kPanel = R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ],
  "children": [
    { "name": "Play", "components": [ { "type": "Button", "anchor": [0, 0], "pos": [100, 100], "size": [200, 100] } ] },
    { "name": "Shop", "components": [ { "type": "Button", "anchor": [0, 0], "pos": [400, 100], "size": [200, 100] } ] },
    { "name": "Locked", "components": [ { "type": "Button", "anchor": [0, 0], "pos": [700, 100], "size": [200, 100], "interactable": false } ] },
    { "name": "Volume", "components": [ { "type": "Slider", "anchor": [0, 0], "pos": [500, 400], "size": [400, 40], "minValue": 0, "maxValue": 10 } ] }
  ] } ] })";

class UiInputTest : public ClientRuntimeTest {
protected:
    void SetUp() override {
        ClientRuntimeTest::SetUp();
        // A failed load ends SetUp here, before the lookups below dereference objects that would
        // not exist.
        ASSERT_EQ(loadText(kPanel), std::nullopt);
        // The callbacks keep the bare pointer in name, which stays valid because it points to a
        // string literal.
        for (const char* name : {"Play", "Shop", "Locked"})
            button(name).onClick.addCall([this, name] { clicks.push_back(name); });
        slider().onValueChanged.addCall([this](const Value& v) { values.push_back(std::get<float>(v)); });
    }
    Button& button(const std::string& name) { return *rt->world().findPath("Canvas/" + name)->findComponent<Button>(); }
    Slider& slider() { return *rt->world().findPath("Canvas/Volume")->findComponent<Slider>(); }
    // Canvas units from the bottom-left to pixels from the top-left (1000 x 600, one unit a pixel).
    static glm::vec2 at(float x, float y) { return {x, 600 - y}; }
    // Sends no move in between, so the release position alone tells where the pointer ended up.
    void tap(int id, glm::vec2 down, glm::vec2 up) {
        input.down(*rt, id, down, 1000, 600);
        input.up(*rt, id, up, 1000, 600);
    }

    UiInput input;
    std::vector<std::string> clicks;
    std::vector<float> values;
};

TEST_F(UiInputTest, AButtonFiresWhenReleasedOverTheButtonItWentDownOn) {
    tap(UiInput::kMouse, at(100, 100), at(150, 120));
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    tap(UiInput::kMouse, at(100, 100), at(400, 100));  // slid off onto another button
    tap(UiInput::kMouse, at(20, 300), at(100, 100));   // went down on nothing
    tap(UiInput::kMouse, at(700, 100), at(700, 100));  // not interactable
    // The list is the same as after the first tap, so none of the three taps above added a click.
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(UiInputTest, AButtonHiddenWhileHeldDoesNotFire) {
    input.down(*rt, 3, at(100, 100), 1000, 600);
    EXPECT_EQ(input.look().pressed, &button("Play"));
    // The release comes at the same spot as the press, so a check of the position alone would
    // still let the button fire.
    rt->world().findPath("Canvas/Play")->setShown(false);
    input.up(*rt, 3, at(100, 100), 1000, 600);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiInputTest, FingersPressButtonsEachOnTheirOwn) {
    input.down(*rt, 1, at(100, 100), 1000, 600);
    input.down(*rt, 2, at(400, 100), 1000, 600);
    EXPECT_TRUE(rt->services().system().pointer.down);
    // The fingers lift in the reverse order of their presses. Clicks come on release, so Shop is
    // listed before Play.
    input.up(*rt, 2, at(400, 100), 1000, 600);
    input.up(*rt, 1, at(100, 100), 1000, 600);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Shop", "Play"}));
    EXPECT_FALSE(rt->services().system().pointer.down);
}

TEST_F(UiInputTest, ASliderFollowsThePointerFromThePress) {
    // The track runs inside the knob's radius at both ends: 300 + 18 .. 700 - 18.
    input.down(*rt, UiInput::kMouse, at(500, 400), 1000, 600);
    // The press alone sets the value: 500 is the middle of the track from 318 to 682, which is
    // half of the range 0 to 10.
    EXPECT_NEAR(slider().value, 5, 1e-3f);
    input.move(*rt, UiInput::kMouse, at(100, 380), 1000, 600);  // past the end, below the track
    EXPECT_FLOAT_EQ(slider().value, 0);
    input.move(*rt, UiInput::kMouse, at(100, 380), 1000, 600);  // no change, no event
    input.up(*rt, UiInput::kMouse, at(100, 380), 1000, 600);
    input.move(*rt, UiInput::kMouse, at(700, 400), 1000, 600);  // released: no more drag
    // The press and the first move each gave an event. The repeated position, the release and the
    // move after it gave none.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 5, 1e-3f);
    EXPECT_FLOAT_EQ(values[1], 0);
}

TEST_F(UiInputTest, OverlayButtonsArePressedForTheNextPassAndAreOnTop) {
    auto& probe = rt->world().findPath("Canvas")->attach<OverlayProbe>();
    // Input can hit the overlay button only once a pass has put it up, so this frame must come
    // before the tap.
    rt->frame();  // the pass that puts the overlay button up
    // Overlay rects are screen pixels from the top-left: the button covers Play.
    tap(UiInput::kMouse, {150, 500}, {150, 500});
    EXPECT_TRUE(clicks.empty());
    // The tap is held for the next pass: the probe has not run since, so it cannot have seen the
    // press yet.
    EXPECT_EQ(probe.presses, 0);
    rt->frame();
    EXPECT_EQ(probe.presses, 1);
    // A second pass shows that the press was used up by the first and is not reported again.
    rt->frame();
    EXPECT_EQ(probe.presses, 1);
}

TEST_F(UiInputTest, ThePointerStateIsInReferenceCanvasUnits) {
    input.down(*rt, UiInput::kMouse, {500, 300}, 1000, 600);
    // The expected point comes from UiLayout itself, so the test holds whatever the size of the
    // reference canvas.
    glm::vec2 expect = UiLayout::toReferenceCanvas({500, 300}, 1000, 600);
    EXPECT_TRUE(rt->services().system().pointer.down);
    EXPECT_EQ(rt->services().system().pointer.position, expect);
    // Lets go of the pointer without an up event.
    input.cancelAll(*rt);
    EXPECT_FALSE(rt->services().system().pointer.down);
}

// Left and Pedal have a sprite that fits their part, and Brake has no picture, just its object
// name. Browse has an arrow sprite too, but its onClick is wired to a method, which must keep it
// out of the driving controls.
const char* kControls = R"({ "objects": [ { "name": "Fx", "components": [ { "type": "ParticleEffect" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ],
  "children": [ { "name": "Controls", "children": [
    { "name": "Left", "components": [ { "type": "Button", "anchor": [0, 0], "pos": [100, 100], "size": [100, 100] },
                                      { "type": "Image", "anchor": [0, 0], "pos": [100, 100], "size": [60, 60], "sprite": "left" } ] },
    { "name": "Pedal", "components": [ { "type": "Button", "anchor": [0, 0], "pos": [900, 100], "size": [100, 200] },
                                       { "type": "Image", "anchor": [0, 0], "pos": [900, 100], "size": [60, 60], "sprite": "throttle" } ] },
    { "name": "Brake", "components": [ { "type": "Button", "anchor": [0, 0], "pos": [700, 100], "size": [100, 200] } ] },
    { "name": "Wheel", "components": [ { "type": "Image", "anchor": [0, 0], "pos": [400, 300], "size": [200, 200], "sprite": "steering" } ] },
    { "name": "Browse", "components": [ { "type": "Button", "anchor": [0, 0], "pos": [100, 500], "size": [100, 100],
        "onClick": [ { "target": "Fx", "component": "ParticleEffect", "method": "Play" } ] },
        { "type": "Image", "anchor": [0, 0], "pos": [100, 500], "size": [60, 60], "sprite": "right" } ] } ] } ] } ] })";

class TouchDrivingTest : public ClientRuntimeTest {
protected:
    void SetUp() override {
        ClientRuntimeTest::SetUp();
        ASSERT_EQ(loadText(kControls), std::nullopt);
    }
    // Presses all the points at once under ids 1, 2 and so on, reads the controls while they are
    // held, then cancels them so that the next call starts with nothing down.
    DriveControls held(std::initializer_list<glm::vec2> points) {
        int id = 0;
        for (glm::vec2 p : points) input.down(*rt, ++id, {p.x, 600 - p.y}, 1000, 600);
        DriveControls c = input.touchDriving(*rt, 1000, 600);
        input.cancelAll(*rt);
        return c;
    }
    UiInput input;
};

TEST_F(TouchDrivingTest, HeldPedalsArrowsAndTheWheelDrive) {
    // One finger on Pedal and one on Left must count together, throttle and steering in the same
    // result.
    DriveControls c = held({{900, 100}, {100, 100}});
    EXPECT_EQ(c.throttle, 1);
    EXPECT_EQ(c.steer, -1);
    EXPECT_EQ(held({{700, 100}}).brake, 1);
    EXPECT_NEAR(held({{480, 300}}).steer, 1.0f, 1e-4f);   // 80 right of the wheel's centre: full lock
    // 60 right of the centre at 400, out of the 80 that give full lock, is 0.75.
    EXPECT_NEAR(held({{460, 300}}).steer, 0.75f, 1e-4f);
    EXPECT_FALSE(held({{100, 500}}).active()) << "a wired button is no pedal, whatever its picture";
    EXPECT_FALSE(held({}).active());
}

}  // namespace
}  // namespace tp::client
