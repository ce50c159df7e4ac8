/*
 * Uploads a mesh once and draws many copies of it in one call, with each copy's matrix, colour and
 * parameters read from a shared instance buffer. The constructor records the whole attribute
 * layout in a vertex array object; drawInstanced() only moves the instance attributes to the batch
 * it was given. The caller fills the instance buffer with InstanceData before the draw.
 */
#include "app/client/GpuMesh.h"

#include "app/client/GlApi.h"

namespace tp::client {

namespace {
// Vertex attribute slots shared with the mesh shaders.
enum : GLuint { kPosition = 0, kNormal = 1, kColor = 2, kModel = 3, kInstanceColor = 7, kParams = 8, kNormalMatrix = 9 };
}

InstanceData InstanceData::make(const glm::mat4& model, const glm::vec4& color, float emissive, float broad) {
    InstanceData d{model, color, glm::vec4(emissive, broad, 0, 0), {}};
    // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
    // scale of (2, 1, 1) multiplies a normal's x by 0.5, not 2. The upper 3x3 of the model must be
    // invertible, so no axis may be scaled to zero.
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    for (int i = 0; i < 3; ++i) d.normal[i] = glm::vec4(n[i], 0);
    return d;
}

GpuMesh::GpuMesh(const MeshData& data, unsigned instanceBuffer) : indexCount_(data.indices.size()), instanceBuffer_(instanceBuffer) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // Bound first, because the attribute setup and the index buffer binding below are recorded in
    // it.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kColor);
    // Colour and broad detail side by side, one attribute.
    static_assert(offsetof(Vertex, broad) == offsetof(Vertex, color) + sizeof(glm::vec3));
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    // An attribute pointer remembers the buffer bound when it is set, so from here on the
    // attributes read from the instance buffer instead of the mesh's own.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // An attribute holds at most four floats, so the matrix takes one slot per column, 3 to 6; the
    // normal matrix below takes 9 to 11.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kModel + i);
        glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(offsetof(InstanceData, model) + sizeof(glm::vec4) * i));
        // A divisor of 1 moves on once per instance instead of once per vertex.
        glVertexAttribDivisor(kModel + i, 1);
    }
    glEnableVertexAttribArray(kInstanceColor);
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(offsetof(InstanceData, color)));
    glVertexAttribDivisor(kInstanceColor, 1);
    glEnableVertexAttribArray(kParams);
    glVertexAttribPointer(kParams, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(offsetof(InstanceData, params)));
    glVertexAttribDivisor(kParams, 1);
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(kNormalMatrix + i);
        glVertexAttribPointer(kNormalMatrix + i, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(offsetof(InstanceData, normal) + sizeof(glm::vec4) * i));
        glVertexAttribDivisor(kNormalMatrix + i, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

// The instance buffer is shared with other meshes and stays alive.
GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::drawInstanced(size_t first, size_t count) const {
    if (count == 0 || indexCount_ == 0) return;
    glBindVertexArray(vao_);
    // The instance attributes start at `first`: re-point them for this batch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // OpenGL 3.3 has no base instance argument for draws, so the start goes into the pointers.
    // With InstanceData at 144 bytes, first = 3 gives base 432, and the colour, 64 bytes in, is
    // read from 496.
    size_t base = first * sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, model) + sizeof(glm::vec4) * i));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(kParams, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + offsetof(InstanceData, params)));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(kNormalMatrix + i, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + sizeof(glm::vec4) * i));
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(indexCount_), GL_UNSIGNED_INT, nullptr, GLsizei(count));
    glBindVertexArray(0);
}

}  // namespace tp::client
