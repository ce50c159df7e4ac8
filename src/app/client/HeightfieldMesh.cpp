/*
 * Turns a height function into triangle meshes: one whole grid, a set of chunks with levels of
 * detail, or a ring of ground around the border. The grid and the chunks sample the heights once
 * into a shared array and then cut index ranges out of it, so neighbouring chunks have the same
 * positions, normals and colours along their common edge. The ring asks for border heights
 * directly. All three colour the ground by the same rule and come back empty when there is no
 * height function.
 */
#include "app/client/HeightfieldMesh.h"

#include <algorithm>
#include <cmath>

namespace tp::client {

// Layers are mixed in order and later ones cover earlier ones: grass, dirt, rock, snow, then road,
// so a full road shows even through snow. Slope is the 0 to 1 steepness from sampleGrid, not an
// angle. Dirt fades in from 0.3 to 0.55 and rock from 0.55 to 0.8.
glm::vec3 HeightfieldMesh::groundColor(const HeightfieldSource& look, float height, float slope, float road) {
    glm::vec3 dirt = glm::mix(look.grass, look.rock, 0.55f) * glm::vec3(1.08f, 0.98f, 0.85f);
    glm::vec3 c = look.grass * (0.85f + 0.15f * std::clamp(height * 0.04f + 0.5f, 0.0f, 1.0f));
    c = glm::mix(c, dirt, std::clamp((slope - 0.3f) * 4.0f, 0.0f, 1.0f));
    c = glm::mix(c, look.rock, std::clamp((slope - 0.55f) * 4.0f, 0.0f, 1.0f));
    // Snow grows to full over 4 units above the snow line and fades out on slopes from 0.6 to
    // 0.85. At 2 units above the line on a slope of 0.7 it is 0.5 * (1 - 0.4) = 0.3.
    float snow = std::clamp((height - look.snowLine) * 0.25f, 0.0f, 1.0f) * (1.0f - std::clamp((slope - 0.6f) * 4.0f, 0.0f, 1.0f));
    c = glm::mix(c, glm::vec3(0.95f, 0.96f, 0.98f), snow);
    return glm::mix(c, look.road, std::clamp(road, 0.0f, 1.0f));
}

namespace {
// Every sample of the grid: position, normal and colour, row by row along z.
std::vector<Vertex> sampleGrid(const HeightfieldSource& src, int n) {
    std::vector<Vertex> out;
    // n cells need n + 1 samples a side; cut() relies on this row length to find a sample.
    out.reserve(size_t(n + 1) * size_t(n + 1));
    glm::vec2 step = src.extent / float(n);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float x = src.origin.x + step.x * float(i), z = src.origin.y + step.y * float(j);
            // Each sample takes five height calls, and those on the border reach one step outside
            // the extent, so heightAt must answer there too.
            float h = src.heightAt(x, z);
            // Central differences; one cell's step keeps the normal smooth at the edges too.
            float hx = src.heightAt(x + step.x, z) - src.heightAt(x - step.x, z);
            float hz = src.heightAt(x, z + step.y) - src.heightAt(x, z - step.y);
            glm::vec3 normal = glm::normalize(glm::vec3(-hx / (2 * step.x), 1.0f, -hz / (2 * step.y)));
            // Flat ground gives 0, a 45 degree slope about 0.88, and from about 48 degrees on it
            // stays at 1.
            float slope = std::clamp((1.0f - normal.y) * 3.0f, 0.0f, 1.0f);
            float road = src.roadMask ? src.roadMask(x, z) : 0.0f;
            out.push_back({glm::vec3(x, h, z), normal, HeightfieldMesh::groundColor(src, h, slope, road)});
        }
    return out;
}

// Builds a mesh from the samples i0..i1 by j0..j1, both ends included, taking every stride-th one.
// A skirt above 0 adds a hanging wall around the edge, which covers gaps where a neighbour is
// drawn at another stride.
MeshData cut(const std::vector<Vertex>& grid, int n, int i0, int j0, int i1, int j1, int stride = 1, float skirt = 0) {
    MeshData m;
    std::vector<int> xs, zs;
    for (int i = i0; i < i1; i += stride) xs.push_back(i);
    // The far edge is added whatever the stride, so 0 to 10 by 4 gives 0, 4, 8, 10 and the piece
    // still reaches its neighbour.
    xs.push_back(i1);
    for (int j = j0; j < j1; j += stride) zs.push_back(j);
    zs.push_back(j1);
    int w = int(xs.size());
    for (int j : zs)
        for (int i : xs) m.vertices.push_back(grid[size_t(j) * size_t(n + 1) + size_t(i)]);
    for (int j = 0; j + 1 < int(zs.size()); ++j)
        for (int i = 0; i + 1 < w; ++i) {
            uint32_t a = uint32_t(j * w + i), b = a + uint32_t(w);
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    if (skirt <= 0) return m;
    // The border walked anticlockwise seen from above, each edge vertex dropped by `skirt`.
    std::vector<uint32_t> ring;
    int h = int(zs.size());
    for (int i = 0; i < w; ++i) ring.push_back(uint32_t(i));
    for (int j = 1; j < h; ++j) ring.push_back(uint32_t(j * w + w - 1));
    for (int i = w - 2; i >= 0; --i) ring.push_back(uint32_t((h - 1) * w + i));
    for (int j = h - 2; j >= 1; --j) ring.push_back(uint32_t(j * w));
    // The first corner is repeated to close the loop; a 2 by 2 piece gives 0, 1, 3, 2, 0.
    ring.push_back(0);
    uint32_t base = uint32_t(m.vertices.size());
    for (uint32_t r : ring) {
        Vertex v = m.vertices[r];
        v.position.y -= skirt;
        m.vertices.push_back(v);
    }
    for (size_t k = 0; k + 1 < ring.size(); ++k) {
        uint32_t a = ring[k], b = ring[k + 1], c = base + uint32_t(k), d = base + uint32_t(k + 1);
        m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
    return m;
}
}  // namespace

MeshData HeightfieldMesh::build(const HeightfieldSource& src) {
    int n = std::clamp(src.resolution, 1, 1024);
    if (!src.heightAt) return {};
    return cut(sampleGrid(src, n), n, 0, 0, n, n);
}

// The last chunk in a row or column may be smaller: 100 cells cut by 32 start at 0, 32, 64 and 96,
// the last only 4 wide. At least one level is made even if lodCount is 0 or less.
std::vector<HeightfieldMesh::Chunk> HeightfieldMesh::buildChunks(const HeightfieldSource& src, int cells, int lodCount) {
    std::vector<Chunk> out;
    int n = std::clamp(src.resolution, 1, 1024);
    if (!src.heightAt) return out;
    cells = std::max(1, cells);
    std::vector<Vertex> grid = sampleGrid(src, n);
    float cellSize = std::max(src.extent.x, src.extent.y) / float(n);
    for (int j0 = 0; j0 < n; j0 += cells)
        for (int i0 = 0; i0 < n; i0 += cells) {
            Chunk c;
            int i1 = std::min(n, i0 + cells), j1 = std::min(n, j0 + cells);
            // Stride doubles per level and the skirt grows with it, as coarser edges can stray
            // further from the true height: 2-unit cells at stride 4 hang 12 units.
            for (int lod = 0, stride = 1; lod < std::max(1, lodCount); ++lod, stride *= 2)
                c.lods.push_back(cut(grid, n, i0, j0, i1, j1, stride, cellSize * float(stride) * 1.5f));
            // The bounding sphere comes from the box around the finest level, its skirt included.
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (const Vertex& v : c.lods[0].vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            c.centre = (lo + hi) * 0.5f;
            c.radius = glm::length(hi - lo) * 0.5f;
            out.push_back(std::move(c));
        }
    return out;
}

MeshData HeightfieldMesh::buildApron(const HeightfieldSource& src, float reach, int step) {
    MeshData m;
    if (!src.heightAt || src.extent.x <= 0 || src.extent.y <= 0) return m;
    int n = std::clamp(src.resolution, 1, 1024);
    step = std::clamp(step, 1, n);
    glm::vec2 cell = src.extent / float(n);
    // The border anticlockwise seen from above, in grid steps.
    std::vector<glm::ivec2> ring;
    // Each side leaves out its end corner, which the next side starts with, so no corner appears
    // twice, even when step doesn't divide n.
    for (int i = 0; i < n; i += step) ring.push_back({i, 0});
    for (int j = 0; j < n; j += step) ring.push_back({n, j});
    for (int i = n; i > 0; i -= step) ring.push_back({i, n});
    for (int j = n; j > 0; j -= step) ring.push_back({0, j});
    glm::vec2 centre = src.origin + src.extent * 0.5f, half = src.extent * 0.5f;
    for (const glm::ivec2& g : ring) {
        glm::vec2 xz = src.origin + cell * glm::vec2(g);
        float h = src.heightAt(xz.x, xz.y);
        glm::vec3 colour = groundColor(src, h, 0, 0);
        // Out from the centre so the outer ring is the border's square, grown.
        glm::vec2 d = (xz - centre) / half;
        // With a 100 by 100 extent from the origin and a reach of 200, the border point (100, 75)
        // has d = (1, 0.5) and goes out to (300, 175).
        glm::vec2 far = centre + d * (half + glm::vec2(reach));
        m.vertices.push_back({glm::vec3(xz.x, h, xz.y), glm::vec3(0, 1, 0), colour});
        m.vertices.push_back({glm::vec3(far.x, h, far.y), glm::vec3(0, 1, 0), colour});
    }
    uint32_t count = uint32_t(ring.size());
    for (uint32_t k = 0; k < count; ++k) {
        // Each ring point made two vertices, inner then outer, so point k sits at 2k and 2k + 1.
        // The modulo joins the last point back to the first.
        uint32_t a = 2 * k, b = a + 1, c = 2 * ((k + 1) % count), d = c + 1;
        // Faces up, as the grid's do.
        glm::vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
        if (glm::cross(pb - pa, pc - pa).y >= 0) m.indices.insert(m.indices.end(), {a, b, c, c, b, d});
        else m.indices.insert(m.indices.end(), {a, c, b, c, d, b});
    }
    return m;
}

}  // namespace tp::client
