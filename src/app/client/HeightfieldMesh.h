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

    // The same grid cut into square chunks of `cells` cells a side, each with
    // its bounding sphere and coarser copies (every 2nd, 4th, ... sample) for
    // the distance, so the renderer draws only the chunks in view and far
    // ones cheaply. Every copy has a skirt hanging from its edges that hides
    // the cracks where neighbours of different detail meet.
    struct Chunk {
        std::vector<MeshData> lods;  // lods[0] every sample
        glm::vec3 centre{0};
        float radius = 0;
    };
    static std::vector<Chunk> buildChunks(const HeightfieldSource& source, int cells, int lodCount = 3);
    // The ground beyond the edge: a flat apron from the grid's border out to
    // `reach` metres past it, at the border's heights, so the land runs on
    // to the horizon instead of ending in the sky.
    static MeshData buildApron(const HeightfieldSource& source, float reach, int step = 8);
    // slope: 0 flat .. 1 a cliff; road: 0 off .. 1 on the road.
    static glm::vec3 groundColor(const HeightfieldSource& look, float height, float slope, float road);
};

}  // namespace tp::client
