#pragma once
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "app/client/AdPresenter.h"
#include "input/UiLayout.h"
#include "app/client/UiRenderer.h"
#include "input/VehicleInput.h"
#include "platform/Ref.h"

namespace tp {
class Runtime;
class Button;
class Image;
class Slider;
}  // namespace tp

namespace tp::client {

// Routes pointers (the mouse and each finger) to what is on top: an ad on
// screen, then the immediate-mode overlay, then the canvases. A button fires
// when the pointer is released over the button it went down on; a slider
// follows the pointer from the press. Also keeps the runtime's pointer state.
// Call between frames, before Runtime::frame().
class UiInput {
public:
    static constexpr int kMouse = -1;

    void down(Runtime& rt, int pointer, glm::vec2 p, int width, int height);
    void move(Runtime& rt, int pointer, glm::vec2 p, int width, int height);
    void up(Runtime& rt, int pointer, glm::vec2 p, int width, int height);
    // Forgets every pointer without firing anything (focus lost, scene change).
    void cancelAll(Runtime& rt);

    UiRenderer::PointerLook look() const;
    AdPresenter& ads() { return ads_; }
    const AdPresenter& ads() const { return ads_; }

    // The on-screen driving controls being held: buttons with nothing wired to
    // them that show a throttle, brake, left or right picture (or are named
    // Gas, Throttle, Brake, Left, Right), and a steering wheel picture dragged
    // sideways from its centre.
    DriveControls touchDriving(Runtime& rt, int width, int height);
    enum class DriveRole { None, Gas, Brake, Left, Right };
    static DriveRole driveRole(const Button& button);

private:
    struct Pointer {
        Ref<Button> button;
        Ref<Slider> slider;
        Ref<Image> wheel;
        std::string overlay;
        bool onAd = false;
        glm::vec2 position{0};
    };
    void drag(Slider& slider, const ScreenRect& rect, glm::vec2 p);
    void syncPointerState(Runtime& rt, int width, int height);
    static const ImmediateGui::Item* overlayAt(Runtime& rt, glm::vec2 p);
    const UiLayout::Node* findNode(const Widget* w) const;

    UiLayout layout_;
    AdPresenter ads_;
    std::map<int, Pointer> pointers_;
    Ref<Button> hovered_;
    glm::vec2 lastPosition_{0};
};

}  // namespace tp::client
