#pragma once
#include "app/client/MeshData.h"
#include "app/client/SceneView.h"

namespace tp::client {

// Samples a heightfield into a grid mesh in the heightfield's own frame,
// coloured by height and slope (grass, dirt on the steep parts, rock on
// cliffs) and by the road mask.
class HeightfieldMesh {
public:
    static MeshData build(const HeightfieldSource& source);
    static glm::vec3 groundColor(float height, float slope, float road);
};

}  // namespace tp::client
