#pragma once
#include <cstddef>

#include <glm/glm.hpp>

#include "app/client/MeshData.h"

namespace tp::client {

// Per-instance data the mesh shader reads next to the vertices.
struct InstanceData {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 params;     // x: emissive, y: broad detail (added to the vertex's)
    glm::vec4 normal[3];  // columns of the normal matrix (xyz), made once on the CPU

    static InstanceData make(const glm::mat4& model, const glm::vec4& color, float emissive, float broad = 0);
};

// A mesh on the GPU, drawn many times per call with per-instance data from a
// buffer the renderer shares between meshes. Needs a current GL context.
class GpuMesh {
public:
    GpuMesh(const MeshData& data, unsigned instanceBuffer);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // The instance buffer must hold `count` InstanceData from `first`.
    void drawInstanced(size_t first, size_t count) const;

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexCount_ = 0;
    unsigned instanceBuffer_;
};

}  // namespace tp::client
