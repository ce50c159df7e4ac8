/*
 * Turns a shape kind or a vehicle model into a list of coloured, placed primitive meshes. Most
 * shapes are laid out in a unit box from -0.5 to 0.5 and stretched by a size matrix at the left of
 * each product; vehicle bodies and wheels are laid out straight in their real dimensions. The
 * builders append to the caller's list and never clear it, so several can fill one list. Vehicles
 * and animals face +z.
 */
#include "app/client/ShapeModels.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace tp::client {

namespace {
// In a product such as T * Rx * S the rightmost acts first: a part is scaled, turned, then moved.
glm::mat4 T(float x, float y, float z) { return glm::translate(glm::mat4(1), glm::vec3(x, y, z)); }
glm::mat4 S(float x, float y, float z) { return glm::scale(glm::mat4(1), glm::vec3(x, y, z)); }
glm::mat4 Rx(float deg) { return glm::rotate(glm::mat4(1), glm::radians(deg), glm::vec3(1, 0, 0)); }
glm::mat4 Rz(float deg) { return glm::rotate(glm::mat4(1), glm::radians(deg), glm::vec3(0, 0, 1)); }

// A factor above 1 brightens until a channel reaches 1: 0.95 * 1.15 stays at 1.
glm::vec3 shade(const glm::vec3& c, float k) { return glm::clamp(c * k, glm::vec3(0), glm::vec3(1)); }
glm::vec3 mixc(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

const glm::vec3 kBark(0.42f, 0.27f, 0.14f);
const glm::vec3 kGold(1.0f, 0.8f, 0.2f);
const glm::vec3 kWhite(0.95f, 0.95f, 0.92f);
const glm::vec3 kDark(0.12f, 0.12f, 0.13f);
const glm::vec3 kGlass(0.35f, 0.5f, 0.6f);

void add(std::vector<ModelPart>& out, MeshKind m, const glm::mat4& local, const glm::vec3& c, float emissive = 0) {
    out.push_back({m, local, c, emissive});
}

// As add, but with the last field set, for small trimmings the shape can do without.
void detail(std::vector<ModelPart>& out, MeshKind m, const glm::mat4& local, const glm::vec3& c, float emissive = 0) {
    out.push_back({m, local, c, emissive, true});
}

// Takes the size itself, not a matrix, because the caps' height comes from the width. Size (1, 2,
// 1) gives a cylinder of height 1 with spheres centred at +0.5 and -0.5, reaching from -1 to 1.
// When the height is below the diameter, the cylinder is flat and both spheres coincide, so the
// result is as tall as it is wide.
void capsule(const glm::vec3& size, const glm::vec3& c, std::vector<ModelPart>& out) {
    float r = 0.5f * std::max(size.x, size.z);
    float body = std::max(0.0f, size.y - 2 * r);
    add(out, MeshKind::Cylinder, S(size.x, body, size.z), c);
    add(out, MeshKind::Sphere, T(0, body / 2, 0) * S(size.x, 2 * r, size.z), c);
    add(out, MeshKind::Sphere, T(0, -body / 2, 0) * S(size.x, 2 * r, size.z), c);
}

void coin(const glm::mat4& sz, const glm::vec3& c, std::vector<ModelPart>& out) {
    // The quarter turn lays the cylinder's axis along z, so size.z is the coin's thickness.
    add(out, MeshKind::Cylinder, sz * Rx(90), c, 0.25f);
    // 1.3 times as thick as the coin, so the inner disc stands out on both faces.
    detail(out, MeshKind::Cylinder, sz * Rx(90) * S(0.62f, 1.3f, 0.62f), shade(c, 1.15f), 0.35f);
    detail(out, MeshKind::Torus, sz * Rx(90) * S(0.92f, 4.0f, 0.92f), shade(c, 0.8f), 0.2f);
}

void tree(const glm::mat4& sz, const glm::vec3& c, std::vector<ModelPart>& out) {
    // The trunk's ends are in the ground and in the crown.
    add(out, MeshKind::Tube, sz * T(0, -0.36f, 0) * S(0.14f, 0.28f, 0.14f), kBark);
    // The three cones overlap to leave no gaps: they span -0.31 to 0.11, -0.07 to 0.31 and 0.12 to
    // 0.5, the last ending at the top of the unit box.
    add(out, MeshKind::Cone, sz * T(0, -0.1f, 0) * S(0.95f, 0.42f, 0.95f), shade(c, 0.85f));
    add(out, MeshKind::Cone, sz * T(0, 0.12f, 0) * S(0.75f, 0.38f, 0.75f), c);
    add(out, MeshKind::Cone, sz * T(0, 0.31f, 0) * S(0.52f, 0.38f, 0.52f), shade(c, 1.12f));
}

void flag(const glm::mat4& sz, const glm::vec3& c, std::vector<ModelPart>& out) {
    add(out, MeshKind::Cylinder, sz * T(-0.42f, 0, 0) * S(0.05f, 1.0f, 0.05f), glm::vec3(0.85f));
    detail(out, MeshKind::Sphere, sz * T(-0.42f, 0.5f, 0) * S(0.09f, 0.05f, 0.09f), kGold, 0.2f);
    // The cloth starts at x -0.41, inside the pole, which covers -0.445 to -0.395.
    add(out, MeshKind::Box, sz * T(0.04f, 0.3f, 0) * S(0.9f, 0.38f, 0.03f), c);
}

void present(const glm::mat4& sz, const glm::vec3& c, std::vector<ModelPart>& out) {
    // The shift is scaled too: -0.07 * 0.86 is about -0.06, the ribbons' centre. The ribbons are
    // 0.02 larger, so they show 0.01 proud of the box.
    add(out, MeshKind::Box, sz * S(0.98f, 0.86f, 0.98f) * T(0, -0.07f, 0), c);
    add(out, MeshKind::Box, sz * T(0, -0.06f, 0) * S(0.16f, 0.88f, 1.0f), kGold);
    add(out, MeshKind::Box, sz * T(0, -0.06f, 0) * S(1.0f, 0.88f, 0.16f), kGold);
    detail(out, MeshKind::Torus, sz * T(-0.12f, 0.39f, 0) * Rz(60) * S(0.2f, 0.35f, 0.2f), kGold);
    detail(out, MeshKind::Torus, sz * T(0.12f, 0.39f, 0) * Rz(-60) * S(0.2f, 0.35f, 0.2f), kGold);
}

void animal(const glm::mat4& sz, const glm::vec3& c, const ShapeModels::Pose& pose, std::vector<ModelPart>& out) {
    // Faces +z. Body, neck and head, four legs that swing in pairs, a tail.
    glm::vec3 legs = shade(c, 0.7f);
    add(out, MeshKind::Box, sz * T(0, 0.08f, -0.02f) * S(0.5f, 0.38f, 0.72f), c);
    add(out, MeshKind::Box, sz * T(0, 0.24f, 0.34f) * Rx(-30) * S(0.2f, 0.3f, 0.18f), c);
    add(out, MeshKind::Box, sz * T(0, 0.38f, 0.44f) * S(0.26f, 0.22f, 0.3f), shade(c, 1.08f));
    add(out, MeshKind::Box, sz * T(0, 0.33f, 0.6f) * S(0.16f, 0.12f, 0.06f), kDark);
    add(out, MeshKind::Box, sz * T(0.1f, 0.5f, 0.38f) * S(0.06f, 0.08f, 0.04f), legs);
    add(out, MeshKind::Box, sz * T(-0.1f, 0.5f, 0.38f) * S(0.06f, 0.08f, 0.04f), legs);
    // The phase is in radians: at pi/2 one diagonal pair of legs is 28 degrees one way and the
    // other pair 28 degrees the opposite way. Standing still gives 0.
    float swing = pose.walking ? 28.0f * std::sin(pose.walkPhase) : 0.0f;
    const float lx = 0.17f, lz = 0.26f;
    struct Leg { float x, z, sign; } legsAt[] = {{lx, lz, 1}, {-lx, lz, -1}, {lx, -lz, -1}, {-lx, -lz, 1}};
    // The leg is first hung 0.17 below the origin and then turned, which makes it swing about the
    // hip rather than its own middle.
    for (const Leg& l : legsAt)
        add(out, MeshKind::Box, sz * T(l.x, -0.1f, l.z) * Rx(swing * l.sign) * T(0, -0.17f, 0) * S(0.11f, 0.36f, 0.11f), legs);
    add(out, MeshKind::Box, sz * T(0, 0.18f, -0.4f) * Rx(35) * S(0.06f, 0.06f, 0.18f), legs);
}
}  // namespace

// For these kinds the origin is at the foot, for the others at the centre.
bool ShapeModels::standsOnBase(ShapeKind kind) {
    return kind == ShapeKind::Tree || kind == ShapeKind::Rock || kind == ShapeKind::Flag || kind == ShapeKind::Animal;
}

void ShapeModels::build(ShapeKind kind, const glm::vec3& size, const glm::vec3& c, const Pose& pose,
                        std::vector<ModelPart>& out) {
    // The lift goes to the left of the scale, so it is in final units: a height of 4 is raised by
    // 2 and spans 0 to 4.
    glm::mat4 sz = glm::scale(glm::mat4(1), size);
    // The models below are made centred; the standing ones are lifted onto their base.
    if (standsOnBase(kind)) sz = T(0, size.y * 0.5f, 0) * sz;
    switch (kind) {
        case ShapeKind::Box: add(out, MeshKind::Box, sz, c); break;
        case ShapeKind::Sphere: add(out, MeshKind::Sphere, sz, c); break;
        case ShapeKind::Cylinder: add(out, MeshKind::Cylinder, sz, c); break;
        case ShapeKind::Cone: add(out, MeshKind::Cone, sz, c); break;
        case ShapeKind::Capsule: capsule(size, c, out); break;
        // The height is not used; a scale of 1 there keeps the matrix invertible when size.y is 0.
        case ShapeKind::Plane: add(out, MeshKind::Plane, S(size.x, 1, size.z), c); break;
        case ShapeKind::Coin: coin(sz, c, out); break;
        case ShapeKind::Tree: tree(sz, c, out); break;
        // Sinks the rock by a twentieth of its height.
        case ShapeKind::Rock: add(out, MeshKind::Rock, sz * T(0, -0.05f, 0), c); break;
        case ShapeKind::Flag: flag(sz, c, out); break;
        case ShapeKind::Present: present(sz, c, out); break;
        case ShapeKind::Animal: animal(sz, c, pose, out); break;
        case ShapeKind::Ring: add(out, MeshKind::Torus, sz * Rx(90) * S(0.9f, 1.0f, 0.9f), c, 0.15f); break;
    }
}

// `h` holds half extents. A name other than "buggy", "truck" or "pickup" gets the closed car body
// at the end.
void ShapeModels::vehicleBody(const std::string& model, const glm::vec3& c, const glm::vec3& h, std::vector<ModelPart>& out) {
    glm::vec3 trim = shade(c, 0.6f);
    float W = 2 * h.x, H = 2 * h.y, L = 2 * h.z;
    auto box = [&](float x, float y, float z, float sx, float sy, float sz, const glm::vec3& col, float e = 0) {
        add(out, MeshKind::Box, T(x, y, z) * S(sx, sy, sz), col, e);
    };
    if (model == "buggy") {
        box(0, -h.y * 0.25f, 0, W * 0.8f, H * 0.55f, L, c);
        box(0, h.y * 0.2f, h.z * 0.55f, W * 0.7f, H * 0.35f, L * 0.3f, c);
        box(0, h.y * 0.25f, -h.z * 0.25f, W * 0.3f, H * 0.6f, L * 0.18f, glm::vec3(0.2f));
        // The roof sits a fixed 0.75 above the body, whatever the body's size.
        float top = h.y + 0.75f;
        for (float x : {-h.x * 0.7f, h.x * 0.7f}) {
            // Front posts lean back and rear posts lean forward, towards the roof. Each is 1.05
            // long for a rise of 0.75, so the tilted ends run into the body and the roof.
            add(out, MeshKind::Cylinder, T(x, (h.y + top) * 0.5f, h.z * 0.12f) * Rx(-15) * S(0.08f, top - h.y + 0.3f, 0.08f), kDark);
            add(out, MeshKind::Cylinder, T(x, (h.y + top) * 0.5f, -h.z * 0.5f) * Rx(15) * S(0.08f, top - h.y + 0.3f, 0.08f), kDark);
        }
        box(0, top, -h.z * 0.2f, W * 0.75f, 0.07f, L * 0.3f, kDark);
        box(0, -h.y * 0.1f, h.z + 0.05f, W * 0.85f, H * 0.25f, 0.12f, kDark);
        return;
    }
    if (model == "truck") {
        box(0, -h.y * 0.3f, 0, W, H * 0.5f, L, trim);
        box(0, h.y * 0.55f, h.z * 0.62f, W, H * 1.3f, L * 0.36f, c);
        box(0, h.y * 0.9f, h.z * 0.8f + 0.01f, W * 0.85f, H * 0.45f, L * 0.02f, kGlass);
        // Runs from -0.94 to 0.30 of h.z and so overlaps the cab, whose back is at 0.26.
        box(0, h.y * 0.75f, -h.z * 0.32f, W * 1.02f, H * 1.6f, L * 0.62f, mixc(c, kWhite, 0.6f));
        box(0, -h.y * 0.3f, h.z + 0.06f, W * 1.02f, H * 0.3f, 0.12f, kDark);
        for (float x : {-h.x * 0.7f, h.x * 0.7f}) add(out, MeshKind::Sphere, T(x, h.y * 0.1f, h.z + 0.02f) * S(0.3f, 0.22f, 0.1f), glm::vec3(1, 1, 0.85f), 0.8f);
        return;
    }
    bool pickup = model == "pickup";
    // The body rides above the wheels' centres; the trim hides their tops.
    box(0, h.y * 0.2f, 0, W, H * 0.8f, L, c);
    box(0, -h.y * 0.3f, 0, W * 1.03f, H * 0.25f, L * 1.02f, trim);
    float cabinZ = pickup ? h.z * 0.22f : -h.z * 0.08f, cabinLen = pickup ? L * 0.38f : L * 0.58f;
    // The body's top is exactly h.y (0.2 + 0.8 of it), where the cabin begins.
    float cabinH = H * 0.75f, cabinY = h.y + cabinH * 0.5f;
    box(0, cabinY, cabinZ, W * 0.9f, cabinH, cabinLen, c);
    // Slightly wider than the cabin, so the glass shows on both sides, and 0.3 shorter, which
    // leaves body colour at the corners.
    box(0, cabinY + cabinH * 0.05f, cabinZ, W * 0.92f, cabinH * 0.62f, cabinLen - 0.3f, kGlass);
    box(0, cabinY + cabinH * 0.05f, cabinZ + cabinLen * 0.5f + 0.01f, W * 0.8f, cabinH * 0.62f, 0.02f, kGlass);
    box(0, cabinY + cabinH * 0.05f, cabinZ - cabinLen * 0.5f - 0.01f, W * 0.8f, cabinH * 0.62f, 0.02f, kGlass);
    box(0, h.y + cabinH + 0.02f, cabinZ, W * 0.88f, 0.05f, cabinLen * 0.96f, shade(c, 0.9f));
    if (pickup) {
        // The bed fills the space from the cabin's back to the tail. With h.z 2 the cabin ends at
        // -0.32, so the bed is 1.68 long and centred at -1.16.
        float bedZ = (cabinZ - cabinLen * 0.5f - h.z) * 0.5f, bedLen = (cabinZ - cabinLen * 0.5f) + h.z;
        for (float x : {-h.x + 0.05f, h.x - 0.05f}) box(x, h.y + 0.18f, bedZ, 0.1f, 0.36f, bedLen, c);
        box(0, h.y + 0.18f, -h.z + 0.05f, W, 0.36f, 0.1f, c);
    }
    // Begins 0.01 inside the body's end, so no gap shows between them.
    box(0, -h.y * 0.35f, h.z + 0.06f, W * 1.04f, H * 0.3f, 0.14f, kDark);
    box(0, -h.y * 0.35f, -h.z - 0.06f, W * 1.04f, H * 0.3f, 0.14f, kDark);
    for (float x : {-h.x * 0.7f, h.x * 0.7f}) add(out, MeshKind::Sphere, T(x, h.y * 0.3f, h.z + 0.01f) * S(0.3f, 0.22f, 0.1f), glm::vec3(1, 1, 0.85f), 0.8f);
}

// The cylinders are turned to put their axis along x, the axle. Hub and bar are wider than the
// tyre, by 1.06 and 1.1, so each shows in front of the one before; the bar is also longer than the
// hub is across, 1.3 r against 1.1 r.
void ShapeModels::wheel(float r, float w, std::vector<ModelPart>& out) {
    add(out, MeshKind::Cylinder, Rz(90) * S(2 * r, w, 2 * r), kDark);
    add(out, MeshKind::Cylinder, Rz(90) * S(1.1f * r, w * 1.06f, 1.1f * r), glm::vec3(0.7f));
    // A spoke bar so the spin shows
    add(out, MeshKind::Box, S(w * 1.1f, 1.3f * r, 0.18f * r), glm::vec3(0.5f));
}

}  // namespace tp::client
