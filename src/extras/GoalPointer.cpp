#include "extras/GoalPointer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "level/Manager.h"
#include "level/ParkingPoint.h"
#include "platform/Camera.h"
#include "platform/CanvasFit.h"
#include "platform/Button.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"
#include "platform/World.h"

namespace trailpark {

namespace {

void collectTagged(tp::Object& o, const std::string& tag, std::vector<tp::Ref<tp::Object>>& out) {
    if (o.tag == tag) out.push_back(o.ref());
    for (auto& c : o.children()) collectTagged(*c, tag, out);
}

bool panelUp(const Manager& m) {
    for (const auto* panel : {&m.pausedPanel, &m.objectivePanel, &m.victoryPanel, &m.defeatPanel, &m.completePanel,
                              &m.failedPanel, &m.presentPanel, &m.doublerewardPanel, &m.RevivePanel, &m.loading,
                              &m.GameAdPanel})
        if (auto* p = panel->get(); p && p->shownInTree()) return true;
    return false;
}

struct Box {
    tp::Vec2 min, max;
    bool overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

// The shown buttons under a canvas object, in canvas units with the origin at
// the centre (as the arrow's pos): rect rules as the layout's, object scales aside.
void collectButtons(const tp::Object& o, Box parent, std::vector<Box>& out) {
    if (!o.shownSelf()) return;
    tp::Vec2 lp(o.transform().localPosition.x, o.transform().localPosition.y);
    const tp::Widget* first = nullptr;
    for (const auto& c : o.components())
        if (auto* w = dynamic_cast<const tp::Widget*>(c.get()); w && w->enabled()) {
            first = w;
            break;
        }
    Box self{parent.min + lp, parent.max + lp};
    if (first) {
        tp::Vec2 centre = parent.min + first->anchor * (parent.max - parent.min) + first->pos + lp;
        self = {centre - first->size * 0.5f, centre + first->size * 0.5f};
    }
    if (auto* b = o.findComponent<tp::Button>(); b && b->enabled()) out.push_back(self);
    for (const auto& ch : o.children()) collectButtons(*ch, self, out);
}

}  // namespace

GoalPointer::Projection GoalPointer::project(const tp::Vec3& point, const tp::Vec3& eye, const tp::Quat& look,
                                             float fov, float aspect) {
    tp::Vec3 local = glm::inverse(look) * (point - eye);
    float t = std::tan(glm::radians(std::clamp(fov, 5.0f, 170.0f)) * 0.5f);
    Projection p;
    p.inFront = local.z > 0.01f;
    float depth = std::max(std::fabs(local.z), 0.01f);
    // Divided by the distance along the view, not its sign: behind the camera
    // left stays left, and a goal straight behind and below points down.
    p.at = {local.x / (depth * t * std::max(aspect, 0.01f)), local.y / (depth * t)};
    return p;
}

void GoalPointer::rescan() {
    auto& rt = runtime();
    if (scanned_ == rt.world().structureVersion()) return;
    scanned_ = rt.world().structureVersion();
    checkpoints_.clear();
    for (const auto& root : rt.world().activeScene().roots) collectTagged(*root, "Checkpoint", checkpoints_);
    // The first parking point and every camera, in one walk of the scene.
    ParkingPoint* point = nullptr;
    cameras_.clear();
    rt.world().forEachComponent(true, [&](tp::Component& c) {
        if (!point) point = tp::World::componentAs<ParkingPoint>(c);
        if (auto* cam = tp::World::componentAs<tp::Camera>(c)) cameras_.push_back(cam->ref<tp::Camera>());
        return false;
    });
    parking_ = point ? point->object().ref() : tp::Ref<tp::Object>();
}

// Checkpoints are laid out in route order; a passed one is gone.
tp::Object* GoalPointer::findGoal() {
    for (auto& cp : checkpoints_)
        if (auto* o = cp.get(); o && o->shownInTree() && !o->destroyPending()) return o;
    return parking_.get();
}

// The camera the player sees through: the highest-priority enabled camera on a shown object.
const tp::Camera* GoalPointer::viewingCamera() {
    const tp::Camera* best = nullptr;
    for (auto& ref : cameras_)
        if (auto* cam = ref.get(); cam && cam->isShownAndEnabled() && (!best || cam->priority > best->priority)) best = cam;
    return best;
}

void GoalPointer::hide() {
    side.clear();
    if (auto* a = arrow.get(); a && a->object().shownSelf()) a->object().setShown(false);
}

void GoalPointer::onLateFrame() {
    auto& rt = runtime();
    auto* manager = Manager::Instance.get();
    auto* vehicle = manager ? manager->Player.get() : nullptr;
    auto* controls = manager ? manager->controlCanvas.get() : nullptr;
    rescan();
    const tp::Camera* cam = viewingCamera();
    tp::Object* target = vehicle ? findGoal() : nullptr;
    goal = target ? target->ref() : tp::Ref<tp::Object>();
    // Only while driving: not in cutscenes, under a panel, paused or after the level is over.
    if (!target || !cam || manager->check || (controls && !controls->shownInTree()) || rt.time().timeScale == 0 ||
        panelUp(*manager)) {
        hide();
        return;
    }
    tp::Vec3 at = target->transform().position();
    distance = int(std::lround(glm::length(at - vehicle->transform().position())));
    const auto& sys = rt.services().system();
    int w = std::max(1, sys.screenWidth), h = std::max(1, sys.screenHeight);
    const tp::Transform& eye = cam->object().transform();
    Projection p = project(at, eye.position(), eye.rotation(), cam->fieldOfView, float(w) / float(h));
    if (p.onScreen()) {
        hide();
        return;
    }
    // Out to the edge along the goal's direction from the screen's centre.
    tp::Vec2 dir = glm::length(p.at) > 1e-4f ? p.at : tp::Vec2(0, -1);
    float s = tp::CanvasFit{}.scaleFor(w, h);
    tp::Vec2 half(float(w) / s * 0.5f - margin, float(h) / s * 0.5f - margin);
    float k = std::min(half.x / std::max(std::fabs(dir.x), 1e-4f), half.y / std::max(std::fabs(dir.y), 1e-4f));
    tp::Vec2 pos = dir * k;
    // Never over the HUD's buttons (respawn, the wheel or arrows, the pedals):
    // in along its line towards the middle until it and its distance stand clear.
    std::vector<Box> buttons;
    if (auto* canvas = manager->canvas.get()) {
        tp::Vec2 size(float(w) / s, float(h) / s);
        for (const auto& ch : canvas->object().children()) collectButtons(*ch, {-size * 0.5f, size * 0.5f}, buttons);
    }
    tp::Vec2 inward = -glm::normalize(dir);
    auto clear = [&](tp::Vec2 at) {
        Box arrowBox{at - 42.0f, at + 42.0f};
        tp::Vec2 l = at + inward * 100.0f;
        Box labelBox{l - tp::Vec2(100, 25), l + tp::Vec2(100, 25)};
        for (const Box& b : buttons)
            if (b.overlaps(arrowBox) || b.overlaps(labelBox)) return false;
        return true;
    };
    float f = 1.0f;
    while (f > 0.3f && !clear(dir * k * f)) f -= 0.05f;
    if (!clear(dir * k * f)) {
        hide();
        return;
    }
    pos = dir * k * f;
    bool acrossSides = std::fabs(pos.x) / half.x >= std::fabs(pos.y) / half.y;
    side = acrossSides ? (dir.x < 0 ? "left" : "right") : (dir.y < 0 ? "down" : "up");
    if (auto* a = arrow.get()) {
        a->anchor = {0.5f, 0.5f};
        a->pos = pos;
        a->sprite = side;
        if (!a->object().shownSelf()) a->object().setShown(true);
    }
    if (auto* l = label.get()) {
        l->text = runtime().services().words().trf("{distance} m", {{"distance", runtime().services().words().number(distance)}});
        // Beside the arrow, towards the middle of the screen.
        l->pos = -glm::normalize(dir) * 100.0f;
    }
}

void GoalPointer::describe(tp::TypeBuilder<GoalPointer>& t) {
    t.field("arrow", &GoalPointer::arrow)
        .field("label", &GoalPointer::label)
        .field("margin", &GoalPointer::margin)
        .state("goal", &GoalPointer::goal)
        .state("side", &GoalPointer::side)
        .state("distance", &GoalPointer::distance);
}

}  // namespace trailpark
