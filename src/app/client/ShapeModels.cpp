#include "app/client/ShapeModels.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace tp::client {

namespace {
glm::mat4 T(float x, float y, float z) { return glm::translate(glm::mat4(1), glm::vec3(x, y, z)); }
glm::mat4 S(float x, float y, float z) { return glm::scale(glm::mat4(1), glm::vec3(x, y, z)); }
glm::mat4 Rx(float deg) { return glm::rotate(glm::mat4(1), glm::radians(deg), glm::vec3(1, 0, 0)); }
glm::mat4 Rz(float deg) { return glm::rotate(glm::mat4(1), glm::radians(deg), glm::vec3(0, 0, 1)); }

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

void capsule(const glm::vec3& size, const glm::vec3& c, std::vector<ModelPart>& out) {
    float r = 0.5f * std::max(size.x, size.z);
    float body = std::max(0.0f, size.y - 2 * r);
    add(out, MeshKind::Cylinder, S(size.x, body, size.z), c);
    add(out, MeshKind::Sphere, T(0, body / 2, 0) * S(size.x, 2 * r, size.z), c);
    add(out, MeshKind::Sphere, T(0, -body / 2, 0) * S(size.x, 2 * r, size.z), c);
}

void coin(const glm::mat4& sz, const glm::vec3& c, std::vector<ModelPart>& out) {
    add(out, MeshKind::Cylinder, sz * Rx(90) * S(1, 0.18f, 1), c, 0.25f);
    add(out, MeshKind::Cylinder, sz * Rx(90) * S(0.62f, 0.24f, 0.62f), shade(c, 1.15f), 0.35f);
    add(out, MeshKind::Torus, sz * Rx(90) * S(1.0f, 1.4f, 1.0f), shade(c, 0.8f), 0.2f);
}

void tree(const glm::mat4& sz, const glm::vec3& c, std::vector<ModelPart>& out) {
    add(out, MeshKind::Cylinder, sz * T(0, -0.36f, 0) * S(0.14f, 0.28f, 0.14f), kBark);
    add(out, MeshKind::Cone, sz * T(0, -0.1f, 0) * S(0.95f, 0.42f, 0.95f), shade(c, 0.85f));
    add(out, MeshKind::Cone, sz * T(0, 0.12f, 0) * S(0.75f, 0.38f, 0.75f), c);
    add(out, MeshKind::Cone, sz * T(0, 0.31f, 0) * S(0.52f, 0.38f, 0.52f), shade(c, 1.12f));
}

void flag(const glm::mat4& sz, const glm::vec3& c, std::vector<ModelPart>& out) {
    add(out, MeshKind::Cylinder, sz * T(-0.42f, 0, 0) * S(0.05f, 1.0f, 0.05f), glm::vec3(0.85f));
    add(out, MeshKind::Sphere, sz * T(-0.42f, 0.5f, 0) * S(0.09f, 0.05f, 0.09f), kGold, 0.2f);
    add(out, MeshKind::Box, sz * T(0.04f, 0.3f, 0) * S(0.9f, 0.38f, 0.03f), c);
}

void present(const glm::mat4& sz, const glm::vec3& c, std::vector<ModelPart>& out) {
    add(out, MeshKind::Box, sz * S(0.98f, 0.86f, 0.98f) * T(0, -0.07f, 0), c);
    add(out, MeshKind::Box, sz * T(0, -0.06f, 0) * S(0.16f, 0.88f, 1.0f), kGold);
    add(out, MeshKind::Box, sz * T(0, -0.06f, 0) * S(1.0f, 0.88f, 0.16f), kGold);
    add(out, MeshKind::Torus, sz * T(-0.12f, 0.42f, 0) * Rz(60) * S(0.28f, 0.5f, 0.28f), kGold);
    add(out, MeshKind::Torus, sz * T(0.12f, 0.42f, 0) * Rz(-60) * S(0.28f, 0.5f, 0.28f), kGold);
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
    float swing = pose.walking ? 28.0f * std::sin(pose.walkPhase) : 0.0f;
    const float lx = 0.17f, lz = 0.26f;
    struct Leg { float x, z, sign; } legsAt[] = {{lx, lz, 1}, {-lx, lz, -1}, {lx, -lz, -1}, {-lx, -lz, 1}};
    for (const Leg& l : legsAt)
        add(out, MeshKind::Box, sz * T(l.x, -0.1f, l.z) * Rx(swing * l.sign) * T(0, -0.17f, 0) * S(0.11f, 0.36f, 0.11f), legs);
    add(out, MeshKind::Box, sz * T(0, 0.18f, -0.4f) * Rx(35) * S(0.06f, 0.06f, 0.18f), legs);
}
}  // namespace

void ShapeModels::build(ShapeKind kind, const glm::vec3& size, const glm::vec3& c, const Pose& pose,
                        std::vector<ModelPart>& out) {
    glm::mat4 sz = glm::scale(glm::mat4(1), size);
    switch (kind) {
        case ShapeKind::Box: add(out, MeshKind::Box, sz, c); break;
        case ShapeKind::Sphere: add(out, MeshKind::Sphere, sz, c); break;
        case ShapeKind::Cylinder: add(out, MeshKind::Cylinder, sz, c); break;
        case ShapeKind::Cone: add(out, MeshKind::Cone, sz, c); break;
        case ShapeKind::Capsule: capsule(size, c, out); break;
        case ShapeKind::Plane: add(out, MeshKind::Plane, S(size.x, 1, size.z), c); break;
        case ShapeKind::Coin: coin(sz, c, out); break;
        case ShapeKind::Tree: tree(sz, c, out); break;
        case ShapeKind::Rock: add(out, MeshKind::Rock, sz, c); break;
        case ShapeKind::Flag: flag(sz, c, out); break;
        case ShapeKind::Present: present(sz, c, out); break;
        case ShapeKind::Animal: animal(sz, c, pose, out); break;
        case ShapeKind::Ring: add(out, MeshKind::Torus, sz, c, 0.15f); break;
    }
}

void ShapeModels::vehicleBody(const std::string& model, const glm::vec3& c, std::vector<ModelPart>& out) {
    glm::vec3 trim = shade(c, 0.6f);
    if (model == "buggy") {
        add(out, MeshKind::Box, T(0, -0.15f, 0) * S(1.5f, 0.35f, 3.2f), c);
        add(out, MeshKind::Box, T(0, 0.1f, 0.9f) * Rx(-12) * S(1.3f, 0.3f, 1.1f), c);
        // Roll cage
        for (float x : {-0.62f, 0.62f}) {
            add(out, MeshKind::Cylinder, T(x, 0.45f, 0.15f) * Rx(-15) * S(0.08f, 0.95f, 0.08f), kDark);
            add(out, MeshKind::Cylinder, T(x, 0.45f, -0.75f) * Rx(15) * S(0.08f, 0.95f, 0.08f), kDark);
        }
        add(out, MeshKind::Box, T(0, 0.9f, -0.3f) * S(1.32f, 0.08f, 0.9f), kDark);
        add(out, MeshKind::Box, T(0, 0.2f, -0.35f) * S(0.5f, 0.5f, 0.45f), glm::vec3(0.2f));
        return;
    }
    if (model == "truck") {
        add(out, MeshKind::Box, T(0, -0.05f, 0) * S(2.2f, 0.6f, 5.2f), trim);
        add(out, MeshKind::Box, T(0, 0.75f, 1.6f) * S(2.1f, 1.4f, 1.7f), c);
        add(out, MeshKind::Box, T(0, 0.95f, 2.46f) * S(1.8f, 0.6f, 0.04f), kGlass);
        add(out, MeshKind::Box, T(0, 0.7f, -0.95f) * S(2.2f, 1.3f, 3.2f), mixc(c, kWhite, 0.6f));
        return;
    }
    bool pickup = model == "pickup";
    add(out, MeshKind::Box, T(0, -0.05f, 0) * S(1.9f, 0.65f, 4.0f), c);
    add(out, MeshKind::Box, T(0, -0.34f, 0) * S(1.96f, 0.16f, 4.06f), trim);
    float cabinZ = pickup ? 0.45f : -0.15f, cabinLen = pickup ? 1.5f : 2.3f;
    add(out, MeshKind::Box, T(0, 0.55f, cabinZ) * S(1.7f, 0.6f, cabinLen), c);
    add(out, MeshKind::Box, T(0, 0.57f, cabinZ + cabinLen / 2 + 0.005f) * S(1.5f, 0.45f, 0.02f), kGlass);
    add(out, MeshKind::Box, T(0, 0.57f, cabinZ) * S(1.72f, 0.42f, cabinLen - 0.3f), kGlass);
    if (pickup) {
        add(out, MeshKind::Box, T(0.9f, 0.45f, -1.25f) * S(0.1f, 0.35f, 1.5f), c);
        add(out, MeshKind::Box, T(-0.9f, 0.45f, -1.25f) * S(0.1f, 0.35f, 1.5f), c);
        add(out, MeshKind::Box, T(0, 0.45f, -1.98f) * S(1.9f, 0.35f, 0.08f), c);
    } else {
        add(out, MeshKind::Cylinder, T(0, 0.35f, -2.05f) * Rx(90) * S(0.75f, 0.2f, 0.75f), kDark);
    }
    // Bumpers and lights
    add(out, MeshKind::Box, T(0, -0.2f, 2.05f) * S(2.0f, 0.22f, 0.15f), kDark);
    add(out, MeshKind::Box, T(0, -0.2f, -2.05f) * S(2.0f, 0.22f, 0.15f), kDark);
    for (float x : {-0.7f, 0.7f}) add(out, MeshKind::Sphere, T(x, 0.08f, 2.0f) * S(0.28f, 0.22f, 0.1f), glm::vec3(1, 1, 0.85f), 0.8f);
}

std::vector<glm::vec3> ShapeModels::defaultWheelPositions(const std::string& model) {
    float x = 0.95f, z = 1.3f, y = -0.35f;
    if (model == "buggy") x = 0.85f, z = 1.15f, y = -0.3f;
    if (model == "truck") x = 1.05f, z = 1.8f, y = -0.3f;
    return {{-x, y, z}, {x, y, z}, {-x, y, -z}, {x, y, -z}};
}

float ShapeModels::wheelRadius(const std::string& model) {
    if (model == "truck") return 0.55f;
    if (model == "buggy") return 0.5f;
    return 0.45f;
}

void ShapeModels::wheel(float r, float w, std::vector<ModelPart>& out) {
    add(out, MeshKind::Cylinder, Rz(90) * S(2 * r, w, 2 * r), kDark);
    add(out, MeshKind::Cylinder, Rz(90) * S(1.1f * r, w * 1.06f, 1.1f * r), glm::vec3(0.7f));
    // A spoke bar so the spin shows
    add(out, MeshKind::Box, S(w * 1.1f, 1.3f * r, 0.18f * r), glm::vec3(0.5f));
}

}  // namespace tp::client
