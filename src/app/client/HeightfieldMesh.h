#pragma once
#include "app/client/MeshData.h"
#include "app/client/SceneView.h"

namespace tp::client {

// Samples a heightfield into a grid mesh in the heightfield's own frame,
// coloured by height and slope (grass, darker in the hollows, dirt and rock
// on the steep parts, snow above the snow line) and by the road mask.
class HeightfieldMesh {
public:
    static MeshData build(const HeightfieldSource& source);
    // slope: 0 flat .. 1 a cliff; road: 0 off .. 1 on the road.
    static glm::vec3 groundColor(const HeightfieldSource& look, float height, float slope, float road);
};

}  // namespace tp::client
