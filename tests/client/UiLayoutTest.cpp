/*
 * Loads small JSON scenes, lays them out for a given window size and checks the resulting
 * rectangles, pointer hits and layout faults. Data flows from loadText into the runtime's world,
 * from there through UiLayout::build into a list of nodes, and from the nodes into node(), hit()
 * or faults(). The test that changes the world after building builds again before it looks. Scene
 * positions count upwards from the bottom, while built rectangles are in window pixels with y
 * running down, hence expected values written as height minus something.
 */
#include "ClientTestSupport.h"

#include <algorithm>

#include "input/AdPlacement.h"
#include "input/UiLayout.h"
#include "platform/Button.h"
#include "platform/Object.h"
#include "platform/Image.h"
#include "platform/World.h"

namespace tp::client {
namespace {

using test::ClientRuntimeTest;

class UiLayoutTest : public ClientRuntimeTest {
protected:
    // One object can own several nodes, such as a button's body, its label and its icon, so a
    // lookup needs the part as well as the path. The pointer leads into the layout's own node
    // list, so fetch it again after another build.
    const UiLayout::Node* node(const std::string& path, UiLayout::Part part) {
        Object* o = rt->world().findPath(path);
        for (const auto& n : layout.nodes())
            if (n.object == o && n.part == part) return &n;
        return nullptr;
    }
    UiLayout layout;
};

struct ScreenCase {
    int w, h;
};

class UiScaling : public UiLayoutTest, public ::testing::WithParamInterface<ScreenCase> {};

// A corner widget keeps its place at any size; its share of the screen
// blends width and height matching half and half, but never so far that the
// reference rect would not fit the screen (portrait, 4:3).
TEST_P(UiScaling, WidgetsScaleWithTheCanvasScalerFromTheReferenceResolution) {
    // The anchor is the canvas's top-right corner and pos is the widget's centre measured from it.
    // An offset of half the size, -100 and -50 for 200x100, makes the button touch both edges
    // exactly, whatever the scale.
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "CanvasFit" } ],
      "children": [ { "name": "Pause", "components": [ { "type": "Button", "anchor": [1, 1], "pos": [-100, -50], "size": [200, 100] } ] } ] } ] })"),
              std::nullopt);
    auto [w, h] = GetParam();
    layout.build(*rt, w, h);
    const auto* n = node("Canvas/Pause", UiLayout::Part::ButtonBody);
    ASSERT_TRUE(n);
    // For 800x600 the ratios are 0.417 and 0.556: their geometric mean is 0.481, but the fit bound
    // of 0.417 is smaller and wins, giving a button of about 83.3x41.7 pixels. At 1920x1080 both
    // terms are 1.
    float s = std::min(std::sqrt((w / 1920.0f) * (h / 1080.0f)), std::min(w / 1920.0f, h / 1080.0f));
    EXPECT_NEAR(n->rect.max.x, float(w), 0.01f);
    // The top edge is at 0 because window y runs down.
    EXPECT_NEAR(n->rect.min.y, 0, 0.01f);
    EXPECT_NEAR(n->rect.size().x, 200 * s, 0.01f);
    EXPECT_NEAR(n->rect.size().y, 100 * s, 0.01f);
    EXPECT_NEAR(n->scale, s, 1e-4f);
}

// Three 16:9 sizes with scales 1, 2/3 and 4/3, then 4:3 and portrait, where the width ratio is the
// smaller one and sets the scale.
INSTANTIATE_TEST_SUITE_P(Screens, UiScaling,
                         ::testing::Values(ScreenCase{1920, 1080}, ScreenCase{1280, 720}, ScreenCase{2560, 1440},
                                           ScreenCase{800, 600}, ScreenCase{1080, 1920}));

TEST_F(UiLayoutTest, ChildrenArePlacedInTheirParentsRectWithObjectOffsetsAndScales) {
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Panel", "position": [50, 0, 0], "scale": [0.5, 0.5, 1],
                      "components": [ { "type": "Image", "anchor": [0, 0], "pos": [300, 200], "size": [400, 200] } ],
        "children": [ { "name": "Corner", "components": [ { "type": "Text", "anchor": [1, 1], "pos": [0, 0], "size": [40, 20] } ] },
                      { "name": "Group", "position": [0, 100, 0],
                        "children": [ { "name": "Mid", "components": [ { "type": "Text", "size": [40, 20] } ] } ] } ] } ] } ] })"),
              std::nullopt);
    layout.build(*rt, 1000, 800);  // no scaler: one pixel per unit
    const auto* panel = node("Canvas/Panel", UiLayout::Part::Image);
    ASSERT_TRUE(panel);
    // Centre at (300 + 50, 200) from the bottom-left, half size from the object's scale.
    EXPECT_EQ(panel->rect.min, glm::vec2(250, 800 - 250));
    EXPECT_EQ(panel->rect.max, glm::vec2(450, 800 - 150));
    const auto* corner = node("Canvas/Panel/Corner", UiLayout::Part::Text);
    ASSERT_TRUE(corner);
    // Anchor [1, 1] with no offset puts the text's centre on the panel's top-right corner, (450,
    // 550). Its 40x20 size is halved by the scale it inherits from the panel.
    EXPECT_EQ(corner->rect.centre(), glm::vec2(450, 800 - 250));
    EXPECT_EQ(corner->rect.size(), glm::vec2(20, 10));
    // Group has no widget of its own, so Mid is still centred in the panel's rect, shifted by the
    // group's position: 200 + 100 * 0.5 = 250 up from the bottom.
    const auto* mid = node("Canvas/Panel/Group/Mid", UiLayout::Part::Text);
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->rect.centre(), glm::vec2(350, 800 - 250));  // the group's 100 up, halved
}

// Each widget of the upper canvas lies over a button of the lower one: a half-transparent image in
// the middle, a fully clear image 300 to the right, a text 300 to the left. Top is listed first
// although it draws last, so list order alone can't produce the expected stacking.
const char* kStack = R"({ "objects": [
  { "name": "Top", "components": [ { "type": "Canvas", "drawOrder": 5 } ],
    "children": [ { "name": "Cover", "components": [ { "type": "Image", "size": [100, 100], "color": [0, 0, 0, 0.5] } ] },
                  { "name": "Clear", "components": [ { "type": "Image", "pos": [300, 0], "size": [100, 100], "color": [0, 0, 0, 0] } ] },
                  { "name": "Caption", "components": [ { "type": "Text", "pos": [-300, 0], "size": [100, 100], "text": "hi" } ] } ] },
  { "name": "Bottom", "components": [ { "type": "Canvas" } ],
    "children": [ { "name": "Under", "components": [ { "type": "Button", "size": [100, 100] } ] },
                  { "name": "UnderClear", "components": [ { "type": "Button", "pos": [300, 0], "size": [100, 100] } ] },
                  { "name": "UnderText", "components": [ { "type": "Button", "pos": [-300, 0], "size": [100, 100] },
                                                         { "type": "Image", "pos": [-300, 0], "size": [60, 60], "sprite": "coin" } ] },
                  { "name": "Gone", "active": false, "components": [ { "type": "Button", "pos": [0, 300], "size": [100, 100] } ] } ] }
] })";

TEST_F(UiLayoutTest, HitsTakeTheTopmostWidgetThatCatchesThePointer) {
    ASSERT_EQ(loadText(kStack), std::nullopt);
    layout.build(*rt, 1000, 1000);
    // Canvases draw by sorting order: the higher one comes last and is on top.
    EXPECT_EQ(layout.nodes().back().object, rt->world().findPath("Top/Caption"));
    // Without a CanvasFit the 1000x1000 window maps one unit to one pixel, so the canvas centre is
    // (500, 500) and the side widgets sit at x 800 and 200.
    const auto* hit = layout.hit({500, 500});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, rt->world().findPath("Top/Cover"));  // an image blocks the button under it
    hit = layout.hit({800, 500});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, rt->world().findPath("Bottom/UnderClear"));  // a clear image does not
    // The point also falls inside the 60x60 coin image on the same object as the button, yet the
    // hit must report the button's body, not the image part.
    hit = layout.hit({200, 500});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, rt->world().findPath("Bottom/UnderText"));  // text does not; the button's icon is the button
    EXPECT_EQ(hit->part, UiLayout::Part::ButtonBody);
    // Gone is centred 300 above the middle, at window y 200. The point is inside its rect, so only
    // its inactive state keeps it from being hit.
    EXPECT_EQ(layout.hit({500, 200}), nullptr);  // hidden widgets are not there
    EXPECT_EQ(layout.hit({5, 5}), nullptr);
}

TEST_F(UiLayoutTest, AButtonsIconSitsBesideItsLabel) {
    // Neither widget has a pos, so both would be centred on the same spot. The layout has to move
    // the icon and narrow the label to keep them apart.
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "Skip", "components": [ { "type": "Button", "size": [260, 110], "label": "SKIP" },
                                                      { "type": "Image", "size": [66, 66], "sprite": "video" } ] } ] } ] })"),
              std::nullopt);
    layout.build(*rt, 1000, 800);
    const auto* body = node("Canvas/Skip", UiLayout::Part::ButtonBody);
    const auto* icon = node("Canvas/Skip", UiLayout::Part::Image);
    const auto* label = node("Canvas/Skip", UiLayout::Part::ButtonLabel);
    ASSERT_TRUE(body && icon && label);
    EXPECT_LE(icon->rect.max.x, label->rect.min.x) << "the icon ends where the label begins";
    // The icon is moved, not shrunk: with no scaler its 66 units stay 66 pixels.
    EXPECT_EQ(icon->rect.size(), glm::vec2(66, 66));
    EXPECT_GE(icon->rect.min.x, body->rect.min.x);
    EXPECT_EQ(label->rect.max.x, body->rect.max.x);
}

TEST_F(UiLayoutTest, FaultsNameWhatACutOffOverlappingOrShortLayoutDoes) {
    // Only three of these should be reported. Away lies wholly above the window, 30 to 170 units
    // past the top edge, and counts as parked rather than cut off. Ok and Fill lie on their own
    // parents, which is no overlap, and though Fill also crosses Left, just its parent Bar is
    // named.
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "CanvasFit" } ],
      "children": [
        { "name": "Dim", "components": [ { "type": "Image", "size": [1920, 1080], "fillWidth": true, "fillHeight": true } ],
          "children": [ { "name": "Ok", "components": [ { "type": "Button", "size": [200, 100] } ] } ] },
        { "name": "Strip", "components": [ { "type": "Image", "size": [1920, 1080] } ] },
        { "name": "Left", "components": [ { "type": "Button", "anchor": [0, 1], "pos": [160, -60], "size": [300, 100] } ] },
        { "name": "Bar", "components": [ { "type": "Image", "anchor": [0, 1], "pos": [300, -80], "size": [300, 60] } ],
          "children": [ { "name": "Fill", "components": [ { "type": "Image", "size": [280, 40] } ] } ] },
        { "name": "Away", "components": [ { "type": "Image", "anchor": [0.5, 1], "pos": [0, 100], "size": [1920, 140] } ] },
        { "name": "Edge", "components": [ { "type": "Button", "anchor": [1, 0.5], "pos": [0, 0], "size": [200, 100] } ] } ] } ] })"),
              std::nullopt);
    // The scale is 1000/1920 = 0.521, so Strip is 1000x562.5 and leaves about 69 pixels bare above
    // and below. Dim has the same size but its fill flags stretch it over them. Left spans x 10 to
    // 310 and Bar 150 to 450 in units, so they cross, and half of Edge's width is past the right
    // side.
    layout.build(*rt, 1000, 700);  // wider than 16:9 is tall: the plain 1920x1080 image leaves strips
    auto faults = layout.faults();
    // Sorting keeps the comparison independent of the order in which the faults are found.
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults, (std::vector<std::string>{"Canvas/Edge leaves the window", "Canvas/Left overlaps Canvas/Bar",
                                                 "Canvas/Strip does not cover the window"}));
}

// The banner asks for the bottom-left corner, where PLAY is: it moves along
// the bottom edge at its full size; the medium rectangle keeps its corner and
// stands clear of the banner. With no free space the views are not shown, and
// a view over a control is a fault.
TEST_F(UiLayoutTest, BannerViewsGoWhereTheyCoverNoControl) {
    using ads::AdFormat;
    using ads::AdPosition;
    using ads::AdSize;
    const std::vector<ads::AdsSdk::BannerPresentation> views = {
        {AdFormat::Banner, "", AdSize::Banner(), AdPosition::BottomLeft},
        {AdFormat::MediumRectangle, "", AdSize::MediumRectangle(), AdPosition::BottomRight}};
    ASSERT_EQ(loadText(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" }, { "type": "CanvasFit" } ],
      "children": [ { "name": "Play", "components": [ { "type": "Button", "anchor": [0, 0], "pos": [200, 60], "size": [400, 120] } ] },
                    { "name": "Wall", "active": false, "components": [ { "type": "Text", "text": "everywhere", "size": [1900, 1060] } ] } ] } ] })"),
              std::nullopt);
    // At scale 2/3 the Play button takes the bottom-left 267x80 pixels, right where the banner
    // asks to be.
    layout.build(*rt, 1280, 720);
    // The result holds one spot per view in the order of the views, so index 0 is the banner and 1
    // the medium rectangle.
    auto spots = app::AdPlacement::place(layout, views);
    ASSERT_EQ(spots.size(), 2u);
    // Ad sizes are in dp, with the window's height taken as kScreenHeightDp of them. One dp is
    // therefore 720 divided by that constant in pixels, and the banner's 320 scales by it.
    const float dp = 720 / app::AdPlacement::kScreenHeightDp;
    EXPECT_TRUE(spots[0].shown);
    EXPECT_NEAR(spots[0].rect.size().x, 320 * dp, 0.01f);
    EXPECT_NEAR(spots[0].rect.centre().x, 640, 0.01f) << "along the bottom edge";
    EXPECT_NEAR(spots[0].rect.max.y, 720, 0.01f);
    EXPECT_TRUE(spots[1].shown);
    EXPECT_NEAR(spots[1].rect.max.x, 1280, 0.01f);
    EXPECT_NEAR(spots[1].rect.max.y, 720, 0.01f);
    // One pixel of slack allows for rounding where the two views meet.
    EXPECT_GE(spots[1].rect.min.x, spots[0].rect.max.x - 1) << "clear of the banner";
    // faults() takes the ad spots into account once they are set, with no new build. Spots chosen
    // by place() must come out without a fault.
    layout.setAdSpots(spots);
    EXPECT_TRUE(layout.faults().empty());

    // at() gives the rect for a corner as asked, without dodging controls, so marking it as shown
    // puts the banner on top of Play.
    layout.setAdSpots({{AdFormat::Banner, app::AdPlacement::at(views[0], AdPosition::BottomLeft, dp, 1280, 720), true}});
    EXPECT_EQ(layout.faults(), std::vector<std::string>{"the banner covers Canvas/Play"});

    // The text leaves a border of only 10 units, about 7 pixels, around the window, so neither
    // view finds room. The layout must be built again, since the earlier one was made while Wall
    // was inactive.
    rt->world().findPath("Canvas/Wall")->setShown(true);
    layout.build(*rt, 1280, 720);
    spots = app::AdPlacement::place(layout, views);
    EXPECT_FALSE(spots[0].shown);
    EXPECT_FALSE(spots[1].shown);
}

TEST_F(UiLayoutTest, ReferenceCanvasPointsAreInReferenceUnitsFromTheBottomLeft) {
    // The conversion is static and needs no scene. It flips y and scales: the window's bottom-left
    // becomes the origin, and its top-right grows by 1920/1280 = 1.5 to (1920, 1080).
    EXPECT_EQ(UiLayout::toReferenceCanvas({0, 720}, 1280, 720), glm::vec2(0, 0));
    glm::vec2 p = UiLayout::toReferenceCanvas({1280, 0}, 1280, 720);
    EXPECT_NEAR(p.x, 1920, 0.01f);
    EXPECT_NEAR(p.y, 1080, 0.01f);
}

}  // namespace
}  // namespace tp::client
