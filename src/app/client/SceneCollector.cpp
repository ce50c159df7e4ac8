/*
 * Walks the object trees of the active and the persistent scene and turns them into flat lists for
 * drawing: mesh items, water planes, decals, terrain sources and one camera. collect() sets the
 * quality options and finds the ground, then visit() goes down each tree, multiplying matrices and
 * passing objects to the shape, vehicle and terrain steps. What needs the finished lists comes
 * last: fading props in front of the vehicle and laying trail tracks near the chosen camera.
 * props_ and parts_ are scratch space, while tracks_ is kept between calls.
 */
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
#include "platform/physics/VehicleFeedback.h"
#include "platform/physics/VehicleTuning.h"
#include "platform/terrain/Terrain.h"

namespace tp::client {

namespace {
glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Looks for part of the name, so a state called "RunFast" counts as well as "walk".
bool isWalking(const std::string& state) {
    std::string s = lowercase(state);
    return s.find("walk") != std::string::npos || s.find("run") != std::string::npos;
}
}  // namespace

// Scale applies first, then rotation, then translation, so an object's scale does not stretch its
// own offset from the parent.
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
    // Clouds need both the feel_ switch and a high enough quality level; either one alone leaves
    // them out.
    view.clouds = feel_ && q.level >= kFinePictureLevel;
    double time = runtime.time().time;
    view.time = float(time);
    // The ground first: the vehicles' shadows and the tracks lie on it.
    terrain_ = Terrain::find(runtime);
    if (terrain_ && !terrain_->isShownAndEnabled()) terrain_ = nullptr;
    // The active scene goes first, so its camera wins when one in the persistent scene has the
    // same priority.
    for (const auto& root : runtime.world().activeScene().roots) visit(*root, glm::mat4(1), view, time);
    for (const auto& root : runtime.world().persistentScene().roots) visit(*root, glm::mat4(1), view, time);
    fadeBetween(runtime, view);
    addTrailTracks(view);
    // The pointer serves a single collection and is looked up again on the next, so it is not held
    // while the terrain might be destroyed.
    terrain_ = nullptr;
}

// Makes props see-through when they stand between the camera and a point 1 above the vehicle's
// position. It runs after the walk because it needs the final camera and the item ranges stored in
// props_.
void SceneCollector::fadeBetween(Runtime& rt, SceneView& view) const {
    if (!view.camera.fromScene || props_.empty()) return;
    auto* vehicle = rt.world().findFirst<VehicleController>();
    if (!vehicle) return;
    glm::vec3 a = view.camera.position, b = vehicle->object().transform().position() + glm::vec3(0, 1, 0);
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Camera and target are within 0.01 of each other: there is no useful direction, and the
    // division below would blow up.
    if (len2 < 1e-4f) return;
    for (const Prop& p : props_) {
        // The prop's place along the line, 0 at the camera and 1 at the vehicle. With 10 between
        // them, the limits below leave out the first and last 0.2.
        float t = glm::dot(p.centre - a, ab) / len2;
        if (t <= 0.02f || t >= 0.98f) continue;
        // Distance from the prop's centre to the nearest point of the line, with 0.6 to spare: a
        // prop of radius 1 fades when the line passes within 1.6 of its centre.
        if (glm::length(p.centre - (a + ab * t)) > p.radius + 0.6f) continue;
        // Taking the minimum leaves a prop alone if it is already fainter than 0.3.
        for (size_t i = p.first; i < p.last; ++i) view.items[i].color.a = std::min(view.items[i].color.a, 0.3f);
    }
}

// Goes depth first, handing children the finished matrix of their parent. An early return drops
// the whole branch, including cameras and vehicles below it.
void SceneCollector::visit(const Object& object, const glm::mat4& parentWorld, SceneView& view, double time) {
    if (!object.shownInTree() || object.isTemplate) return;
    // Canvases are the UI's; nothing under one is part of the 3D world.
    if (object.findComponent<Canvas>()) return;
    glm::mat4 world = parentWorld * localMatrix(object);
    if (auto* cam = object.findComponent<Camera>(); cam && cam->enabled()) {
        // The first enabled camera is taken whatever its priority, even a negative one. A later
        // one must be strictly higher, so with priorities 0, 0 and 5 the first is replaced only by
        // the third.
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
            // Only x and z are stretched, as a plane has no height. The `continue` below means
            // water gets no spin, no mesh items and no place among the props.
            glm::mat4 plane = glm::scale(glm::translate(world, shape->offset), glm::vec3(shape->size.x, 1, shape->size.z));
            const Color& k = shape->color;
            view.water.push_back({plane, glm::vec4(k.r, k.g, k.b, k.a), water->textureOffset * 0.25f});
            continue;
        }
        ShapeModels::Pose pose;
        if (auto* anim = object.findComponent<Animator>(); anim && isWalking(anim->state)) {
            pose.walking = true;
            // Driven by the animator's own state time and not the scene clock, so walkers that
            // started at different moments are out of step.
            pose.walkPhase = anim->stateTime * anim->speed * 9.0f;
        }
        parts_.clear();
        ShapeModels::build(shape->kind, shape->size, rgb(shape->color), pose, parts_);
        glm::mat4 frame = glm::translate(world, shape->offset);
        // The remainder is taken in double before narrowing. After 36000 seconds at 90 degrees per
        // second the angle is 3240000, where a float can only step by a quarter of a degree.
        // Rotating after the offset turns the shape about its own upright axis, not the object's.
        if (shape->spin != 0)
            frame = glm::rotate(frame, glm::radians(float(std::fmod(shape->spin * time, 360.0))), glm::vec3(0, 1, 0));
        // Remembered before emit() appends, so that first up to the new size covers exactly this
        // shape's parts.
        size_t first = view.items.size();
        emit(parts_, frame, shape->color.a, shape->castShadows, view);
        // Flags, crates, rocks, signs: up to a few metres across.
        float k = glm::length(glm::vec3(frame[1]));
        // The frame's vertical scale stands for all three directions. A shape of 1 by 2 by 1 at
        // scale 2 has extent 4 and is kept with radius 2; at scale 3 it reaches 6 and does not
        // fade.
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
    auto* feel = object.findComponent<VehicleFeedback>();
    // An object with a Shape brings its own body through addShape(); only wheels, blob shadow and
    // marks are added for it here.
    if (!object.findComponent<Shape>()) {
        parts_.clear();
        ShapeModels::vehicleBody(vc->model, rgb(vc->bodyColor), tuning.chassisHalfExtents, parts_);
        glm::mat4 body = glm::translate(world, glm::vec3(0, lift, 0));
        // The body leans on its springs about the middle of its floor; the wheels stay put.
        if (feel && (feel->bodyRoll != 0 || feel->bodyPitch != 0)) {
            body = glm::rotate(body, glm::radians(feel->bodyRoll), glm::vec3(0, 0, 1));
            // Forward is +z, and a positive turn about x dips that end, so the sign is flipped: a
            // bodyPitch of 5 raises the front by 5 degrees.
            body = glm::rotate(body, glm::radians(-feel->bodyPitch), glm::vec3(1, 0, 0));
        }
        emit(parts_, body, 1, true, view);
    }
    if (feel_ && view.shadows == 0) blobShadow(object, tuning, view);
    if (feel_ && feel) addMarks(*feel, view);
    // Wheels sit where the physics put the "Wheel" children, else at rest as the controller first places them.
    std::vector<glm::vec3> at;
    for (const auto& child : object.children())
        if (child->tag == "Wheel") at.push_back(child->transform().localPosition);
    // With fewer than four tagged children, all places come from the tuning, so the two sources
    // are not mixed. For a top at height 0, a lift of 0.9 and a rest length of 0.5, the wheel
    // centre sits at 0.4.
    if (at.size() < 4) {
        at.clear();
        for (const glm::vec3& top : tuning.wheelPositions) at.push_back(top + glm::vec3(0, lift - tuning.suspensionRestLength, 0));
    }
    parts_.clear();
    ShapeModels::wheel(tuning.wheelRadius, tuning.wheelWidth, parts_);
    for (size_t i = 0; i < at.size(); ++i) {
        bool front = at[i].z > 0;
        // Wheels at positive z steer, and each side has its own angle: x for the side with
        // negative x, y for the other.
        float steer = front ? (at[i].x < 0 ? vc->wheelSteerDegrees.x : vc->wheelSteerDegrees.y) : 0.0f;
        glm::mat4 w = glm::translate(world, at[i]);
        w = glm::rotate(w, glm::radians(steer), glm::vec3(0, 1, 0));
        // Spin comes after steering in the product, so the axle turns with the steered wheel. The
        // other way round, the steering axis would roll along with the wheel.
        w = glm::rotate(w, glm::radians(vc->wheelSpinDegrees), glm::vec3(1, 0, 0));
        emit(parts_, w, 1, true, view);
    }
}

// Without a shadow map a vehicle would float: a soft dark patch on the
// ground under it, two discs, the wider fainter.
void SceneCollector::blobShadow(const Object& object, const VehicleTuning& tuning, SceneView& view) {
    glm::vec3 at = object.transform().position();
    float ground = at.y;
    // Keeps the patch from 1.5 below to 0.5 above the vehicle's origin. With the origin at 10,
    // terrain at 9.8 is used as it is, while terrain at 4 gives 8.5, so the patch stays near a
    // vehicle high above the ground.
    if (terrain_) ground = std::max(ground - 1.5f, std::min(ground + 0.5f, terrain_->heightAt(at.x, at.z)));
    glm::vec3 fwd = object.transform().rotation() * glm::vec3(0, 0, 1);
    // Only the heading is kept, so the discs stay level when the vehicle pitches or rolls.
    float yaw = std::atan2(fwd.x, fwd.z);
    const glm::vec3& h = tuning.chassisHalfExtents;
    for (int i = 0; i < 2; ++i) {
        float k = i == 0 ? 1.0f : 1.3f;
        // The two discs lie 0.03 and 0.04 above the ground, so they do not flicker against it or
        // each other.
        glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(at.x, ground + 0.03f + 0.01f * float(i), at.z));
        m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
        m = glm::scale(m, glm::vec3(h.x * 2.3f * k, 0.01f, h.z * 2.2f * k));
        view.items.push_back({MeshKind::Cylinder, m, glm::vec4(0.02f, 0.02f, 0.02f, i == 0 ? 0.32f : 0.16f), 0, false, false});
    }
}

void SceneCollector::addMarks(const VehicleFeedback& feel, SceneView& view) {
    // The newest marks darkest; the oldest of the ring fade away before they are reused.
    uint32_t newest = feel.markSerial();
    for (const TyreMark& m : feel.marks()) {
        float age = float(newest - m.serial) / float(VehicleFeedback::kMaxMarks);
        // Full strength for the first two thirds of the ring, then a straight fade to nothing. At
        // age 0.8 the clamp gives 0.6, so a mark of strength 1 gets alpha 0.33.
        float a = m.strength * 0.55f * std::clamp((1.0f - age) * 3.0f, 0.0f, 1.0f);
        if (a > 0.01f) view.decals.push_back({m.from, m.to, m.width, glm::vec4(0.08f, 0.07f, 0.06f, a)});
    }
}

// The trail's own wheel tracks, two worn lines along the road, near the
// camera only (the fine picture's: LOW leaves them out).
void SceneCollector::addTrailTracks(SceneView& view) {
    if (!feel_ || !terrain_ || view.qualityLevel < kFinePictureLevel) return;
    const Terrain& t = *terrain_;
    const void* key = &t.heightfield();
    // The lines are worked out once per heightfield and kept, told apart by its address. Only the
    // distance test below runs on each call.
    if (tracksFor_ != key) {
        tracksFor_ = key;
        tracks_.clear();
        float length = t.roadLength();
        for (float lateral : {-0.95f, 0.95f}) {
            glm::vec3 last{0};
            // Steps of 1.5 along the road: a length of 10 gives points from 0 to 9, hence six
            // segments for each of the two lines.
            for (float d = 0; d <= length; d += 1.5f) {
                glm::vec3 p = t.roadPoint(d, lateral);
                // Sampled at the track itself, since the ground 0.95 to the side can differ in
                // height from the middle of the road.
                p.y = t.heightAt(p.x, p.z) + 0.03f;
                if (d > 0) tracks_.push_back({last, p});
                last = p;
            }
        }
    }
    const glm::vec3 eye = view.camera.position;
    constexpr float kReach = 70.0f;
    for (const auto& [a, b] : tracks_)
        if (glm::distance(a, eye) < kReach) {
            // Full up to 50 from the camera, half at 60 and nothing at 70, so segments do not pop
            // in at the limit.
            float fade = std::clamp((kReach - glm::distance(a, eye)) / 20.0f, 0.0f, 1.0f);
            view.decals.push_back({a, b, 0.4f, glm::vec4(0.16f, 0.12f, 0.08f, 0.2f * fade)});
        }
}

void SceneCollector::addTerrain(const Object& object, SceneView& view) {
    auto* terrain = object.findComponent<Terrain>();
    if (!terrain || !terrain->enabled()) return;
    // Applies when no terrain was found at the start or it was hidden. Objects visited before this
    // point were handled without a ground.
    if (!terrain_) terrain_ = terrain;
    const Heightfield& field = terrain->heightfield();
    // The terrain's frame is its object's position, without rotation or scale.
    glm::vec3 at = object.transform().position();
    HeightfieldSource src;
    src.key = terrain;
    src.revision = uint64_t(reinterpret_cast<uintptr_t>(&field));
    src.origin = field.samplePosition(0, 0);
    src.extent = glm::vec2(field.size());
    // Cells lie between samples, so 65 samples make 64 cells; the lower limit keeps at least one.
    src.resolution = std::max(1, field.samples() - 1);
    // Both functions refer to the terrain's own heightfield and not to a copy, so it must outlive
    // every use of this view entry. `half` is held by value because it is a local.
    src.heightAt = [&field](float x, float z) { return field.heightAt(x, z); };
    if (field.hasRoad()) {
        float half = field.roadWidth() * 0.5f;
        src.roadMask = [&field, half](float x, float z) {
            float d = field.roadDistance(x, z);
            // The blend lies inside the road's edge. For a width of 6 the mask is 1 up to 1.5 from
            // the centre line, 0.5 at 2.25 and 0 at 3.
            return 1.0f - std::clamp((d - half) / 1.5f + 1.0f, 0.0f, 1.0f);
        };
    }
    src.world = glm::translate(glm::mat4(1), at);
    src.grass = rgb(terrain->grassColor);
    src.rock = rgb(terrain->rockColor);
    src.road = rgb(terrain->roadColor);
    src.snowLine = terrain->snowLine;
    view.terrains.push_back(std::move(src));
    // The level counts from the terrain object's height, and a field without one gets no water.
    // The unequal drift speeds move the ripples at a slant: after 100 seconds the offset is 2 by
    // 1.3.
    if (auto level = field.waterLevel()) {
        const Color& w = terrain->waterColor;
        glm::mat4 plane = glm::scale(glm::translate(glm::mat4(1), at + glm::vec3(0, *level, 0)), glm::vec3(field.size(), 1, field.size()));
        float t = view.time;
        view.water.push_back({plane, glm::vec4(w.r, w.g, w.b, w.a), glm::vec2(t * 0.02f, t * 0.013f)});
    }
}

// Appends one item per part, in order, and removes none; the index ranges in props_ depend on
// that. One alpha serves the whole model, while colour and glow belong to each part.
void SceneCollector::emit(const std::vector<ModelPart>& parts, const glm::mat4& world, float alpha, bool shadows,
                          SceneView& view) {
    for (const ModelPart& p : parts)
        view.items.push_back({p.mesh, world * p.local, glm::vec4(p.color, alpha), p.emissive, shadows, p.detail});
}

}  // namespace tp::client
