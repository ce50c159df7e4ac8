#include "app/client/SceneCollector.h"

#include <algorithm>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Services.h"
#include "platform/TextCase.h"
#include "effects/Watermovement.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/World.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/VehicleTuning.h"
#include "platform/terrain/Terrain.h"

namespace tp::client {

namespace {
glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

bool isWalking(const std::string& state) {
    std::string s = lowercase(state);
    return s.find("walk") != std::string::npos || s.find("run") != std::string::npos;
}
}  // namespace

glm::mat4 localMatrix(const Object& object) {
    const Transform& t = object.transform();
    return glm::translate(glm::mat4(1), t.localPosition) * glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1), t.localScale);
}

void SceneCollector::collect(Runtime& runtime, SceneView& view) {
    view.clear();
    props_.clear();
    bestPriority_ = 0;
    const QualitySettings& q = runtime.services().system().quality;
    view.shadows = q.shadows;
    view.qualityLevel = q.level;
    view.textureLimit = q.textureLimit;
    double time = runtime.time().time;
    view.time = float(time);
    for (const auto& root : runtime.world().activeScene().roots) visit(*root, glm::mat4(1), view, time);
    for (const auto& root : runtime.world().persistentScene().roots) visit(*root, glm::mat4(1), view, time);
    fadeBetween(runtime, view);
}

void SceneCollector::fadeBetween(Runtime& rt, SceneView& view) const {
    if (!view.camera.fromScene || props_.empty()) return;
    auto* vehicle = rt.world().findFirst<VehicleController>();
    if (!vehicle) return;
    glm::vec3 a = view.camera.position, b = vehicle->object().transform().position() + glm::vec3(0, 1, 0);
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 < 1e-4f) return;
    for (const Prop& p : props_) {
        float t = glm::dot(p.centre - a, ab) / len2;
        if (t <= 0.02f || t >= 0.98f) continue;
        if (glm::length(p.centre - (a + ab * t)) > p.radius + 0.6f) continue;
        for (size_t i = p.first; i < p.last; ++i) view.items[i].color.a = std::min(view.items[i].color.a, 0.3f);
    }
}

void SceneCollector::visit(const Object& object, const glm::mat4& parentWorld, SceneView& view, double time) {
    if (!object.shownInTree() || object.isTemplate) return;
    // Canvases are the UI's; nothing under one is part of the 3D world.
    if (object.findComponent<Canvas>()) return;
    glm::mat4 world = parentWorld * localMatrix(object);
    if (auto* cam = object.findComponent<Camera>(); cam && cam->enabled()) {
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
    addTerrain(object, view);
    for (const auto& child : object.children()) visit(*child, world, view, time);
}

void SceneCollector::addShape(const Object& object, const glm::mat4& world, SceneView& view, double time) {
    auto* water = object.findComponent<trailpark::Watermovement>();
    for (const auto& c : object.components()) {
        auto* shape = dynamic_cast<const Shape*>(c.get());
        if (!shape || !shape->enabled()) continue;
        // A plane that scrolls its texture is water: drawn with ripples, moved by its offset.
        if (water && water->enabled() && shape->kind == ShapeKind::Plane) {
            glm::mat4 plane = glm::scale(glm::translate(world, shape->offset), glm::vec3(shape->size.x, 1, shape->size.z));
            const Color& k = shape->color;
            view.water.push_back({plane, glm::vec4(k.r, k.g, k.b, k.a), water->textureOffset * 0.25f});
            continue;
        }
        ShapeModels::Pose pose;
        if (auto* anim = object.findComponent<Animator>(); anim && isWalking(anim->state)) {
            pose.walking = true;
            pose.walkPhase = anim->stateTime * anim->speed * 9.0f;
        }
        parts_.clear();
        ShapeModels::build(shape->kind, shape->size, rgb(shape->color), pose, parts_);
        glm::mat4 frame = glm::translate(world, shape->offset);
        if (shape->spin != 0)
            frame = glm::rotate(frame, glm::radians(float(std::fmod(shape->spin * time, 360.0))), glm::vec3(0, 1, 0));
        size_t first = view.items.size();
        emit(parts_, frame, shape->color.a, shape->castShadows, view);
        // Flags, crates, rocks, signs: up to a few metres across.
        float k = glm::length(glm::vec3(frame[1]));
        float extent = std::max({shape->size.x, shape->size.y, shape->size.z}) * k;
        if (extent <= 5.0f && shape->kind != ShapeKind::Plane)
            props_.push_back({first, view.items.size(), glm::vec3(frame * glm::vec4(0, shape->size.y * 0.5f, 0, 1)), extent * 0.5f});
    }
}

void SceneCollector::addVehicle(const Object& object, const glm::mat4& world, SceneView& view) {
    auto* vc = object.findComponent<VehicleController>();
    if (!vc) return;
    // The object's origin is the ground under the vehicle and the physics
    // chassis rides groundClearance() above it: the body is drawn there, to
    // the tuning the physics built (overrides included).
    VehicleTuning tuning = vc->effectiveTuning();
    float lift = vc->groundClearance();
    if (!object.findComponent<Shape>()) {
        parts_.clear();
        ShapeModels::vehicleBody(vc->model, rgb(vc->bodyColor), tuning.chassisHalfExtents, parts_);
        emit(parts_, glm::translate(world, glm::vec3(0, lift, 0)), 1, true, view);
    }
    // Wheels sit where the physics put the "Wheel" children, else at rest as the controller first places them.
    std::vector<glm::vec3> at;
    for (const auto& child : object.children())
        if (child->tag == "Wheel") at.push_back(child->transform().localPosition);
    if (at.size() < 4) {
        at.clear();
        for (const glm::vec3& top : tuning.wheelPositions) at.push_back(top + glm::vec3(0, lift - tuning.suspensionRestLength, 0));
    }
    parts_.clear();
    ShapeModels::wheel(tuning.wheelRadius, tuning.wheelWidth, parts_);
    for (size_t i = 0; i < at.size(); ++i) {
        bool front = at[i].z > 0;
        float steer = front ? (at[i].x < 0 ? vc->wheelSteerDegrees.x : vc->wheelSteerDegrees.y) : 0.0f;
        glm::mat4 w = glm::translate(world, at[i]);
        w = glm::rotate(w, glm::radians(steer), glm::vec3(0, 1, 0));
        w = glm::rotate(w, glm::radians(vc->wheelSpinDegrees), glm::vec3(1, 0, 0));
        emit(parts_, w, 1, true, view);
    }
}

void SceneCollector::addTerrain(const Object& object, SceneView& view) {
    auto* terrain = object.findComponent<Terrain>();
    if (!terrain || !terrain->enabled()) return;
    const Heightfield& field = terrain->heightfield();
    // The terrain's frame is its object's position, without rotation or scale.
    glm::vec3 at = object.transform().position();
    HeightfieldSource src;
    src.key = terrain;
    src.revision = uint64_t(reinterpret_cast<uintptr_t>(&field));
    src.origin = field.samplePosition(0, 0);
    src.extent = glm::vec2(field.size());
    src.resolution = std::max(1, field.samples() - 1);
    src.heightAt = [&field](float x, float z) { return field.heightAt(x, z); };
    if (field.hasRoad()) {
        float half = field.roadWidth() * 0.5f;
        src.roadMask = [&field, half](float x, float z) {
            float d = field.roadDistance(x, z);
            return 1.0f - std::clamp((d - half) / 1.5f + 1.0f, 0.0f, 1.0f);
        };
    }
    src.world = glm::translate(glm::mat4(1), at);
    src.grass = rgb(terrain->grassColor);
    src.rock = rgb(terrain->rockColor);
    src.road = rgb(terrain->roadColor);
    src.snowLine = terrain->snowLine;
    view.terrains.push_back(std::move(src));
    if (auto level = field.waterLevel()) {
        const Color& w = terrain->waterColor;
        glm::mat4 plane = glm::scale(glm::translate(glm::mat4(1), at + glm::vec3(0, *level, 0)), glm::vec3(field.size(), 1, field.size()));
        float t = view.time;
        view.water.push_back({plane, glm::vec4(w.r, w.g, w.b, w.a), glm::vec2(t * 0.02f, t * 0.013f)});
    }
}

void SceneCollector::emit(const std::vector<ModelPart>& parts, const glm::mat4& world, float alpha, bool shadows,
                          SceneView& view) {
    for (const ModelPart& p : parts)
        view.items.push_back({p.mesh, world * p.local, glm::vec4(p.color, alpha), p.emissive, shadows, p.detail});
}

}  // namespace tp::client
