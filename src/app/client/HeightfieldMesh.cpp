#include "app/client/HeightfieldMesh.h"

#include <algorithm>
#include <cmath>

namespace tp::client {

glm::vec3 HeightfieldMesh::groundColor(const HeightfieldSource& look, float height, float slope, float road) {
    glm::vec3 dirt = glm::mix(look.grass, look.rock, 0.55f) * glm::vec3(1.08f, 0.98f, 0.85f);
    glm::vec3 c = look.grass * (0.85f + 0.15f * std::clamp(height * 0.04f + 0.5f, 0.0f, 1.0f));
    c = glm::mix(c, dirt, std::clamp((slope - 0.3f) * 4.0f, 0.0f, 1.0f));
    c = glm::mix(c, look.rock, std::clamp((slope - 0.55f) * 4.0f, 0.0f, 1.0f));
    float snow = std::clamp((height - look.snowLine) * 0.25f, 0.0f, 1.0f) * (1.0f - std::clamp((slope - 0.6f) * 4.0f, 0.0f, 1.0f));
    c = glm::mix(c, glm::vec3(0.95f, 0.96f, 0.98f), snow);
    return glm::mix(c, look.road, std::clamp(road, 0.0f, 1.0f));
}

MeshData HeightfieldMesh::build(const HeightfieldSource& src) {
    MeshData m;
    int n = std::clamp(src.resolution, 1, 1024);
    if (!src.heightAt) return m;
    glm::vec2 step = src.extent / float(n);
    m.vertices.reserve(size_t(n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float x = src.origin.x + step.x * float(i), z = src.origin.y + step.y * float(j);
            float h = src.heightAt(x, z);
            // Central differences; one cell's step keeps the normal smooth at the edges too.
            float hx = src.heightAt(x + step.x, z) - src.heightAt(x - step.x, z);
            float hz = src.heightAt(x, z + step.y) - src.heightAt(x, z - step.y);
            glm::vec3 normal = glm::normalize(glm::vec3(-hx / (2 * step.x), 1.0f, -hz / (2 * step.y)));
            float slope = 1.0f - normal.y;
            slope = std::clamp(slope * 3.0f, 0.0f, 1.0f);
            float road = src.roadMask ? src.roadMask(x, z) : 0.0f;
            m.vertices.push_back({glm::vec3(x, h, z), normal, groundColor(src, h, slope, road)});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            uint32_t a = uint32_t(j * (n + 1) + i), b = a + uint32_t(n + 1);
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

}  // namespace tp::client
