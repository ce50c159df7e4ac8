#include "app/client/SceneCollector.h"

#include <cctype>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/physics/VehicleController.h"

namespace tp::client {

namespace {
glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

bool isWalking(const std::string& state) {
    std::string s;
    for (char ch : state) s += char(std::tolower(static_cast<unsigned char>(ch)));
    return s.find("walk") != std::string::npos || s.find("run") != std::string::npos;
}
}  // namespace

glm::mat4 localMatrix(const GameObject& object) {
    const Transform& t = object.transform();
    return glm::translate(glm::mat4(1), t.localPosition) * glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1), t.localScale);
}

void SceneCollector::collect(Runtime& runtime, SceneView& view) {
    view.clear();
    bestPriority_ = 0;
    const QualitySettings& q = runtime.system().quality;
    view.shadows = q.shadows;
    view.textureLimit = q.textureLimit;
    double time = runtime.time().time;
    view.time = float(time);
    for (const auto& root : runtime.activeScene().roots) visit(*root, glm::mat4(1), view, time);
    for (const auto& root : runtime.persistentScene().roots) visit(*root, glm::mat4(1), view, time);
}

void SceneCollector::visit(const GameObject& object, const glm::mat4& parentWorld, SceneView& view, double time) {
    if (!object.activeInHierarchy() || object.isTemplate) return;
    // Canvases are the UI's; nothing under one is part of the 3D world.
    if (object.GetComponent<Canvas>()) return;
    glm::mat4 world = parentWorld * localMatrix(object);
    if (auto* cam = object.GetComponent<Camera>(); cam && cam->enabled()) {
        if (!view.camera.fromScene || cam->priority > bestPriority_) {
            const Transform& t = object.transform();
            view.camera.position = t.position();
            view.camera.rotation = t.rotation();
            view.camera.fieldOfView = cam->fieldOfView;
            view.camera.nearClip = cam->nearClip;
            view.camera.farClip = cam->farClip;
            view.camera.background = rgb(cam->background);
            view.camera.fromScene = true;
            bestPriority_ = cam->priority;
        }
    }
    addShape(object, world, view, time);
    addVehicle(object, world, view);
    // Terrain heightfields and water planes join here when their components land.
    for (const auto& child : object.children()) visit(*child, world, view, time);
}

void SceneCollector::addShape(const GameObject& object, const glm::mat4& world, SceneView& view, double time) {
    for (const auto& c : object.components()) {
        auto* shape = dynamic_cast<const Shape*>(c.get());
        if (!shape || !shape->enabled()) continue;
        ShapeModels::Pose pose;
        if (auto* anim = object.GetComponent<Animator>(); anim && isWalking(anim->state)) {
            pose.walking = true;
            pose.walkPhase = anim->stateTime * anim->speed * 9.0f;
        }
        parts_.clear();
        ShapeModels::build(shape->kind, shape->size, rgb(shape->color), pose, parts_);
        glm::mat4 frame = glm::translate(world, shape->offset);
        if (shape->spin != 0)
            frame = glm::rotate(frame, glm::radians(float(std::fmod(shape->spin * time, 360.0))), glm::vec3(0, 1, 0));
        emit(parts_, frame, shape->color.a, shape->castShadows, view);
    }
}

void SceneCollector::addVehicle(const GameObject& object, const glm::mat4& world, SceneView& view) {
    auto* vc = object.GetComponent<VehicleController>();
    if (!vc) return;
    if (!object.GetComponent<Shape>()) {
        parts_.clear();
        ShapeModels::vehicleBody(vc->model, rgb(vc->bodyColor), parts_);
        emit(parts_, world, 1, true, view);
    }
    // Wheels sit where the physics put the "Wheel" children, else where the body expects them.
    std::vector<glm::vec3> at;
    for (const auto& child : object.children())
        if (child->tag == "Wheel") at.push_back(child->transform().localPosition);
    if (at.size() < 4) at = ShapeModels::defaultWheelPositions(vc->model);
    float r = ShapeModels::wheelRadius(vc->model);
    parts_.clear();
    ShapeModels::wheel(r, 0.35f, parts_);
    for (size_t i = 0; i < at.size(); ++i) {
        bool front = at[i].z > 0;
        float steer = front ? (at[i].x < 0 ? vc->wheelSteerDegrees.x : vc->wheelSteerDegrees.y) : 0.0f;
        glm::mat4 w = glm::translate(world, at[i]);
        w = glm::rotate(w, glm::radians(steer), glm::vec3(0, 1, 0));
        w = glm::rotate(w, glm::radians(vc->wheelSpinDegrees), glm::vec3(1, 0, 0));
        emit(parts_, w, 1, true, view);
    }
}

void SceneCollector::emit(const std::vector<ModelPart>& parts, const glm::mat4& world, float alpha, bool shadows,
                          SceneView& view) {
    for (const ModelPart& p : parts)
        view.items.push_back({p.mesh, world * p.local, glm::vec4(p.color, alpha), p.emissive, shadows});
}

}  // namespace tp::client
