/*
 * Builds simple shapes and checks shape and body descriptions, returning the first problem as text
 * or nullopt when none is found. A body checks its shape first, then its own numbers, and last the
 * combinations of shape, mass and trigger flags, which rely on the earlier checks having passed.
 */
#include "platform/physics/BodyDef.h"

#include <cmath>

namespace tp {

namespace {
bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Unit length isn't demanded, but a quaternion of almost no length has no direction to normalise
// into a rotation.
bool usable(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) && glm::length(q) > 1e-6f;
}
// Compound itself is left out, so compounds can't be nested.
bool convex(ShapeType t) { return t == ShapeType::Box || t == ShapeType::Sphere || t == ShapeType::Capsule; }
}  // namespace

// The type stays at its default, Box.
ShapeDef ShapeDef::box(glm::vec3 halfExtents) {
    ShapeDef s;
    s.halfExtents = halfExtents;
    return s;
}

ShapeDef ShapeDef::sphere(float radius) {
    ShapeDef s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    return s;
}

// `height` leaves out the round ends: radius 0.5 and height 1 make a capsule 2 tall.
ShapeDef ShapeDef::capsule(float radius, float height) {
    ShapeDef s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    return s;
}

// Only the fields the current type uses are checked; a sphere with bad half extents still passes.
std::optional<std::string> ShapeDef::validate() const {
    if (!finite(center) || !usable(rotation)) return "a shape's centre and rotation must be numbers";
    switch (type) {
        case ShapeType::Box:
            if (!finite(halfExtents) || halfExtents.x <= 0 || halfExtents.y <= 0 || halfExtents.z <= 0)
                return "a box needs positive half extents";
            break;
        case ShapeType::Sphere:
            if (!std::isfinite(radius) || radius <= 0) return "a sphere needs a positive radius";
            break;
        case ShapeType::Capsule:
            if (!std::isfinite(radius) || radius <= 0 || !std::isfinite(height) || height < 0)
                return "a capsule needs a positive radius and a height of 0 or more";
            break;
        case ShapeType::Heightfield:
            // The tests for at least 2 come first, so no negative count reaches the casts, and
            // multiplying as size_t avoids int overflow. A grid of 3 by 4 needs 12 heights.
            if (samplesX < 2 || samplesZ < 2 || heights.size() != size_t(samplesX) * size_t(samplesZ))
                return "a heightfield needs at least 2 by 2 samples and one height per sample";
            if (!std::isfinite(cellSize) || cellSize <= 0) return "a heightfield needs a positive cell size";
            for (float h : heights)
                if (!std::isfinite(h)) return "heightfield heights must be numbers";
            break;
        case ShapeType::Mesh:
            if (indices.empty() || indices.size() % 3 != 0) return "a mesh needs whole triangles";
            // This also rejects a mesh without vertices, since even index 0 is then out of range.
            for (uint32_t i : indices)
                if (i >= vertices.size()) return "a mesh index points past its vertices";
            for (auto& v : vertices)
                if (!finite(v)) return "mesh vertices must be numbers";
            break;
        case ShapeType::Compound:
            if (children.empty()) return "a compound needs at least one child shape";
            for (auto& c : children) {
                // Tested before the recursive call, so the recursion goes one level deep at most.
                if (!convex(c.type)) return "a compound holds only boxes, spheres and capsules";
                if (auto e = c.validate()) return e;
            }
            break;
    }
    return std::nullopt;
}

std::optional<std::string> BodyDef::validate() const {
    if (auto e = shape.validate()) return e;
    if (!std::isfinite(mass) || mass < 0) return "mass must be a number of 0 or more";
    if (!finite(position) || !usable(rotation)) return "a body's position and rotation must be numbers";
    if (!finite(velocity) || !finite(angularVelocity)) return "a body's velocity must be numbers";
    if (!finite(centerOfMass)) return "centre of mass must be numbers";
    if (!std::isfinite(friction) || friction < 0 || !std::isfinite(restitution) || restitution < 0)
        return "friction and restitution must be numbers of 0 or more";
    if (!std::isfinite(linearDamping) || linearDamping < 0 || !std::isfinite(angularDamping) || angularDamping < 0)
        return "damping must be a number of 0 or more";
    bool concave = shape.type == ShapeType::Heightfield || shape.type == ShapeType::Mesh;
    // Mass 0 already means static, so only a positive mass without `kinematic` is refused: a mesh
    // of mass 5 passes when kinematic and fails otherwise.
    if (concave && mass > 0 && !kinematic) return "heightfields and meshes can only be static or kinematic";
    // Both trigger roles are limited to convex shapes and compounds of them.
    if (concave && (trigger || triggerOnly)) return "a trigger needs a box, sphere, capsule or compound";
    if (trigger && triggerOnly) return "a body is either a trigger or seen only by triggers, not both";
    return std::nullopt;
}

}  // namespace tp
