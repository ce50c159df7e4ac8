#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace tp::client {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 color{1.0f};
    // The detail noise's broad layer where it is baked in (the ground); parts
    // take theirs per instance and leave it 0.
    float broad = 0;
};

// Triangles on the CPU, counter-clockwise seen from outside. Primitives are
// unit-sized and centred on the origin (a box spans -0.5..0.5) so a shape's
// size is its scale.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    void append(const MeshData& other, const glm::mat4& transform, const glm::vec3& color = glm::vec3(1.0f));
    size_t triangleCount() const { return indices.size() / 3; }

    static MeshData box();
    static MeshData sphere(int rings = 12, int segments = 20);
    // Along the up axis, height 1, radius 0.5.
    static MeshData cylinder(int segments = 20, bool caps = true);
    static MeshData cone(int segments = 20);
    // The ground plane: 1x1 facing up, split into a grid so fog and light vary across it.
    static MeshData plane(int cells = 8);
    // A torus about the up axis: ring radius 0.5 to the tube's centre.
    static MeshData torus(float tube = 0.12f, int rings = 24, int sides = 10);
    // A lumpy sphere, the same for the same seed.
    static MeshData rock(uint32_t seed = 7, int rings = 7, int segments = 10);
};

}  // namespace tp::client
