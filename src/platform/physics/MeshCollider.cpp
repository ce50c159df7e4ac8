/*
 * Reports the first reason a mesh's flag, index list or vertices are unusable, or nothing when
 * they pass, and registers both lists as fields.
 */
#include "platform/physics/MeshCollider.h"

#include <cmath>

namespace tp {

std::optional<std::string> MeshCollider::validate() const {
    if (isTrigger) return "a mesh cannot be a trigger; use a box, sphere or capsule";
    if (triangles.empty() || triangles.size() % 3 != 0) return "triangles must hold whole index triples";
    // With 4 vertices, indices 0 to 3 pass and 4 is refused; with no vertices every index is.
    for (int i : triangles)
        if (i < 0 || size_t(i) >= vertices.size()) return "a triangle index points past the vertices";
    for (auto& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "vertices must be numbers";
    return std::nullopt;
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.base<Collider>().field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles);
}

}  // namespace tp
