/*
 * Measures how far a held pointer moved since the last frame, turns the camera by that share of
 * the screen and sets it back behind the pivot. previousPosition carries the pointer from frame to
 * frame: with `touch` off it simply follows, and a new press restarts it.
 */
#include "effects/CameraMovement.h"

#include "platform/CanvasFit.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"

namespace trailpark {

tp::Vec3 CameraMovement::pointerInViewport() const {
    const auto& sys = runtime().services().system();
    // With no screen size to divide by, the last position stands in, so the drag measures zero.
    if (sys.screenWidth <= 0 || sys.screenHeight <= 0) return previousPosition;
    // The pointer comes in units of the default canvas, which spans the screen.
    float scale = tp::CanvasFit{}.scaleFor(sys.screenWidth, sys.screenHeight);
    return {sys.pointer.position.x * scale / float(sys.screenWidth),
            sys.pointer.position.y * scale / float(sys.screenHeight), 0.0f};
}

void CameraMovement::placeBehindTarget(tp::Transform& camera, const tp::Object& pivot) const {
    camera.setPosition(pivot.transform().position() - camera.forward() * distanceToTarget);
}

void CameraMovement::onFrame() {
    bool down = runtime().services().system().pointer.down;
    bool pressed = down && !pointerWasDown_;
    // Recorded ahead of the early returns, or a press held through them would look new afterwards.
    pointerWasDown_ = down;
    auto* camera = cam.get();
    auto* pivot = target.get();
    if (!camera || !pivot) return;
    tp::Vec3 p = pointerInViewport();
    tp::Transform& view = camera->transform();
    if (!touch) {
        placeBehindTarget(view, *pivot);
        previousPosition = p;
        return;
    }
    // The pointer may land far from where it was last seen, so the first frame only sets the start
    // and the view does not jump.
    if (pressed) {
        previousPosition = p;
        return;
    }
    if (!down) return;
    // A drag from 0.2 to 0.6 gives 0.4 * 150 = 60 degrees.
    float turn = glm::radians((p.x - previousPosition.x) * kDegreesPerScreenWidth);
    // Multiplying from the left turns about the world's vertical and keeps the tilt. The position
    // comes after, since it depends on the new forward.
    view.setRotation(glm::angleAxis(turn, tp::Vec3(0, 1, 0)) * view.rotation());
    placeBehindTarget(view, *pivot);
    previousPosition = p;
}

void CameraMovement::describe(tp::TypeBuilder<CameraMovement>& t) {
    t.field("cam", &CameraMovement::cam)
        .field("target", &CameraMovement::target)
        .field("distanceToTarget", &CameraMovement::distanceToTarget)
        .field("maxfov", &CameraMovement::maxfov)
        .field("minfov", &CameraMovement::minfov)
        .state("touch", &CameraMovement::touch)
        .state("previousPosition", &CameraMovement::previousPosition)
        .method("TouchPad", &CameraMovement::TouchPad);
}

}  // namespace trailpark
