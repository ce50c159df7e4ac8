#pragma once
#include <vector>

#include "platform/Collider.h"

namespace tp {

// Triangles in its object's frame, as index triples into `vertices`. Meshes
// are ground and walls: they collide as static bodies only, so one under a
// Body is left out (with a warning). For small pieces (ramps, kerbs);
// large ground is a Terrain.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<MeshCollider>& t);
};

}  // namespace tp
