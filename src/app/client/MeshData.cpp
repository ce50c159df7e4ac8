/*
 * Builds basic shapes as vertex and index lists on the CPU, keeping nothing between calls. Round
 * solids sweep a profile about the y axis, flat faces are added as quads and discs, and the plane
 * and torus lay out their own grids. The helpers append to the mesh they are given and offset
 * their indices by the vertices already in it, so one shape can chain several of them. The order
 * of corners and profile points decides which way the triangles face, and it has to agree with the
 * stored normals.
 */
#include "app/client/MeshData.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/Hash.h"
namespace tp::client {

namespace {
constexpr float kPi = glm::pi<float>();

// Corners must go round the face so that cross(b - a, c - a) points along n; for the box's +x side
// that is (0,1,0) x (0,1,1) = (1,0,0). The four vertices belong to this face alone, so
// neighbouring faces keep hard edges.
void quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    uint32_t base = uint32_t(m.vertices.size());
    for (auto p : {a, b, c, d}) m.vertices.push_back({p, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A ring of vertices at height y with radius r and the given normal slope.
void lathe(MeshData& m, const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals, int segments) {
    // The profile must run from low y to high y, since the triangles below face outwards only
    // then. normals is read with the profile's index, so it needs at least as many entries.
    uint32_t base = uint32_t(m.vertices.size());
    int rows = int(profile.size());
    // A row holds segments + 1 vertices, the last at the place of the first: 20 segments make 21
    // vertices, and the quads at the seam need no wrap-around.
    for (int i = 0; i < rows; ++i)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * float(s) / float(segments);
            float ca = std::cos(a), sa = std::sin(a);
            glm::vec3 p(profile[i].x * ca, profile[i].y, profile[i].x * sa);
            glm::vec3 n = glm::normalize(glm::vec3(normals[i].x * ca, normals[i].y, normals[i].x * sa));
            m.vertices.push_back({p, n});
        }
    for (int i = 0; i + 1 < rows; ++i)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + uint32_t(i * (segments + 1) + s);
            uint32_t b = a + uint32_t(segments + 1);
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

void disc(MeshData& m, float y, float r, bool up, int segments) {
    uint32_t centre = uint32_t(m.vertices.size());
    glm::vec3 n(0, up ? 1 : -1, 0);
    m.vertices.push_back({glm::vec3(0, y, 0), n});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / float(segments);
        m.vertices.push_back({glm::vec3(r * std::cos(a), y, r * std::sin(a)), n});
    }
    // The rim runs from +x towards +z, which is clockwise seen from above, so the upward disc
    // swaps its two rim points.
    for (int s = 0; s < segments; ++s) {
        uint32_t a = centre + 1 + uint32_t(s);
        if (up)
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
    }
}
}  // namespace

void MeshData::append(const MeshData& other, const glm::mat4& t, const glm::vec3& color) {
    // Taken before any vertex is added, because it shifts the other mesh's indices past those
    // already here. The other mesh must not be this one: the loops read it while these vectors
    // grow.
    uint32_t base = uint32_t(vertices.size());
    // The inverse transpose keeps normals square to the surface under uneven scale: stretching x
    // by 2 halves a normal's x before it is normalised again. The transform must be invertible, so
    // no axis may be scaled to 0.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(t)));
    for (const Vertex& v : other.vertices)
        vertices.push_back({glm::vec3(t * glm::vec4(v.position, 1)), glm::normalize(nm * v.normal), v.color * color});
    for (uint32_t i : other.indices) indices.push_back(base + i);
}

MeshData MeshData::box() {
    MeshData m;
    const float h = 0.5f;
    quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

MeshData MeshData::sphere(int rings, int segments) {
    MeshData m;
    std::vector<glm::vec2> profile, normals;
    for (int i = 0; i <= rings; ++i) {
        // Goes from -90 to 90 degrees so the profile climbs as lathe needs; 12 rings step by 15
        // degrees.
        float a = kPi * float(i) / float(rings) - kPi / 2;
        glm::vec2 p(0.5f * std::cos(a), 0.5f * std::sin(a));
        profile.push_back(p);
        // The small x keeps the outward part above zero at the poles, where cos(a) is only a
        // rounding error.
        normals.push_back(glm::vec2(std::cos(a), std::sin(a)) + glm::vec2(1e-4f, 0));
    }
    lathe(m, profile, normals, segments);
    return m;
}

MeshData MeshData::cylinder(int segments, bool caps) {
    MeshData m;
    lathe(m, {{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, segments);
    // The discs bring their own vertices, so side and cap have separate normals along the rim and
    // it shades as a hard edge.
    if (caps) {
        disc(m, 0.5f, 0.5f, true, segments);
        disc(m, -0.5f, 0.5f, false, segments);
    }
    return m;
}

MeshData MeshData::cone(int segments) {
    MeshData m;
    // The side moves in by 0.5 over a height of 1, and (1, 0.5) is square to that direction (-0.5,
    // 1): -0.5 + 0.5 = 0. The tip keeps a tiny radius so its row does not collapse into one point.
    glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    lathe(m, {{0.5f, -0.5f}, {0.0005f, 0.5f}}, {n, n}, segments);
    disc(m, -0.5f, 0.5f, false, segments);
    return m;
}

MeshData MeshData::plane(int cells) {
    MeshData m;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            m.vertices.push_back({glm::vec3(float(x) / cells - 0.5f, 0, float(z) / cells - 0.5f), glm::vec3(0, 1, 0)});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // b lies one row further along z; turning from +z to +x makes the triangles face up.
            uint32_t a = uint32_t(z * (cells + 1) + x), b = a + uint32_t(cells + 1);
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

MeshData MeshData::torus(float tube, int rings, int sides) {
    MeshData m;
    for (int i = 0; i <= rings; ++i) {
        float u = 2 * kPi * float(i) / float(rings);
        glm::vec3 centre(0.5f * std::cos(u), 0, 0.5f * std::sin(u));
        glm::vec3 out(std::cos(u), 0, std::sin(u));
        for (int j = 0; j <= sides; ++j) {
            float v = 2 * kPi * float(j) / float(sides);
            glm::vec3 n = out * std::cos(v) + glm::vec3(0, std::sin(v), 0);
            m.vertices.push_back({centre + n * tube, n});
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            // The inner index runs round the tube here, not round the axis, so the triangle order
            // is the reverse of lathe's to face outwards.
            uint32_t a = uint32_t(i * (sides + 1) + j), b = a + uint32_t(sides + 1);
            m.indices.insert(m.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return m;
}

MeshData MeshData::rock(uint32_t seed, int rings, int segments) {
    MeshData m = sphere(rings, segments);
    // Displace by direction so the seams of the lathe stay closed.
    for (Vertex& v : m.vertices) {
        glm::vec3 d = glm::normalize(v.position + glm::vec3(1e-5f));
        // Snaps the direction to a coarse grid of -3..3 per axis, so vertices in the same cell
        // move by the same amount. Adding 7 below keeps the values positive before the unsigned
        // cast.
        glm::ivec3 q = glm::ivec3(glm::round(d * 3.0f));
        uint32_t h = hash::mix32(seed ^ hash::mix32(uint32_t(q.x + 7) * 73856093u ^ uint32_t(q.y + 7) * 19349663u ^ uint32_t(q.z + 7) * 83492791u));
        // k lies between 0.8 and 1.15, which puts the surface 0.4 to 0.575 from the centre.
        float k = 0.8f + 0.35f * float(h & 0xffff) / 65535.0f;
        v.position = d * 0.5f * k;
    }
    // Flat-ish shading reads as stone: recompute normals per face.
    MeshData flat;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                  c = m.vertices[m.indices[i + 2]].position;
        glm::vec3 n = glm::cross(b - a, c - a);
        // Skips the triangles that collapse at the poles, whose normal has no usable length. With
        // 7 rings and 10 segments that is 20 of 140.
        if (glm::dot(n, n) < 1e-12f) continue;
        n = glm::normalize(n);
        uint32_t base = uint32_t(flat.vertices.size());
        flat.vertices.push_back({a, n});
        flat.vertices.push_back({b, n});
        flat.vertices.push_back({c, n});
        flat.indices.insert(flat.indices.end(), {base, base + 1, base + 2});
    }
    return flat;
}

}  // namespace tp::client
