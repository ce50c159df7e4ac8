/*
 * Checks generated geometry on the CPU, without drawing it. One group runs the same winding and
 * size checks over a table of basic shapes; the other builds ground from a height function whose
 * exact answer is known at each point. Because that ground is a plain slope, heights, skirt depths
 * and vertex counts can be worked out by hand and compared with the meshes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/client/HeightfieldMesh.h"
#include "app/client/MeshData.h"

namespace tp::client {
namespace {

struct Primitive {
    const char* name;
    // Called anew by each test, so no mesh is shared between them.
    std::function<MeshData()> make;
    float extent;  // largest coordinate allowed
};

class Primitives : public ::testing::TestWithParam<Primitive> {};

// Culling keeps only front faces, so a triangle wound the wrong way is a hole.
TEST_P(Primitives, EveryTriangleFacesTheWayItsNormalsPoint) {
    MeshData m = GetParam().make();
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    int checked = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        // Checked before the indices are used below, since a bad one would read outside the vertex
        // array.
        for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.vertices.size());
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle with two corners in one place has no area, so its cross product has no
        // direction to compare.
        if (glm::dot(n, n) < 1e-12f) continue;  // the poles of a lathe
        // The three normals are summed because on a rounded shape each leans away from the flat
        // face; only their common side has to agree with the winding.
        EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0) << GetParam().name << " triangle " << i / 3;
        ++checked;
    }
    // Keeps the test from passing when each triangle was skipped as having no area.
    EXPECT_GT(checked, 0);
}

TEST_P(Primitives, FitsTheUnitBox) {
    // The loop keeps the temporary mesh alive because vertices is a data member of it. A getter
    // returning a reference would not extend its life in the same way before C++23.
    for (const Vertex& v : GetParam().make().vertices)
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(v.position[k]), GetParam().extent + 1e-4f) << GetParam().name;
}

// The torus and the rock reach past the half unit of the others, hence their own limits. The last
// argument names each case after its shape, and such names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(All, Primitives,
                         ::testing::Values(Primitive{"box", [] { return MeshData::box(); }, 0.5f},
                                           Primitive{"sphere", [] { return MeshData::sphere(); }, 0.5f},
                                           Primitive{"cylinder", [] { return MeshData::cylinder(); }, 0.5f},
                                           Primitive{"cone", [] { return MeshData::cone(); }, 0.5f},
                                           Primitive{"plane", [] { return MeshData::plane(); }, 0.5f},
                                           Primitive{"torus", [] { return MeshData::torus(); }, 0.62f},
                                           Primitive{"rock", [] { return MeshData::rock(); }, 0.58f}),
                         [](const auto& info) { return std::string(info.param.name); });

HeightfieldSource slope(float rise) {
    HeightfieldSource s;
    s.origin = {-10, -10};
    s.extent = {20, 20};
    s.resolution = 10;
    s.heightAt = [rise](float x, float) { return x * rise; };
    return s;
}

TEST(HeightfieldMesh, SamplesTheGridWithUpwardTrianglesAndItsHeights) {
    HeightfieldSource s = slope(0.5f);
    MeshData m = HeightfieldMesh::build(s);
    // Ten cells need eleven samples a side, so 121 vertices, and each cell is split into two
    // triangles.
    ASSERT_EQ(m.vertices.size(), 11u * 11u);
    EXPECT_EQ(m.triangleCount(), 10u * 10u * 2u);
    for (const Vertex& v : m.vertices) EXPECT_NEAR(v.position.y, v.position.x * 0.5f, 1e-5f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(n.y, 0) << "the ground must face up";
        // A cosine of 0.99 allows about 8 degrees between the face and the vertex normal. On an
        // even slope this holds at the border too, where a sample lacks neighbours on one side.
        EXPECT_GT(glm::dot(glm::normalize(n), a.normal), 0.99f);
    }
}

TEST(HeightfieldMesh, ColoursFlatGrassSteepRockAndTheRoad) {
    HeightfieldSource flat = slope(0), cliff = slope(4);
    // Vertex 60 is row 5, column 5 of the 11 by 11 grid (5 * 11 + 5), the middle of the ground,
    // where x and z are 0.
    EXPECT_EQ(HeightfieldMesh::build(flat).vertices[60].color, HeightfieldMesh::groundColor(flat, 0, 0, 0));
    glm::vec3 steep = HeightfieldMesh::build(cliff).vertices[60].color;
    // A rise of 4 is about 76 degrees. The colour need not be pure rock, only nearer to rock than
    // to grass.
    EXPECT_LT(glm::distance(steep, cliff.rock), glm::distance(steep, cliff.grass));
    flat.roadMask = [](float x, float) { return std::abs(x) < 2 ? 1.0f : 0.0f; };
    MeshData m = HeightfieldMesh::build(flat);
    EXPECT_EQ(m.vertices[5].color, flat.road);  // x = 0 on the first row
    EXPECT_NE(m.vertices[0].color, flat.road);  // x = -10
}

TEST(HeightfieldMesh, SnowCapsGroundAboveTheSnowLine) {
    HeightfieldSource s = slope(0);
    s.snowLine = 5;
    // The second argument is the height: 20 lies above the snow line of 5, and 0 below it. The
    // sums run up to 3, so 2.7 means nearly white.
    glm::vec3 low = HeightfieldMesh::groundColor(s, 0, 0, 0), high = HeightfieldMesh::groundColor(s, 20, 0, 0);
    EXPECT_GT(high.r + high.g + high.b, 2.7f);
    EXPECT_LT(low.r + low.g + low.b, 1.5f);
}

TEST(HeightfieldMesh, ChunksCoverTheGridWithCoarserCopiesAndSkirts) {
    HeightfieldSource s = slope(0.25f);
    s.resolution = 64;
    s.extent = {128, 128};
    s.origin = {-64, -64};
    // 64 cells in chunks of 32 make two chunks a side, four in all, each with three levels of
    // detail.
    auto chunks = HeightfieldMesh::buildChunks(s, 32, 3);
    ASSERT_EQ(chunks.size(), 4u);
    for (const auto& c : chunks) {
        ASSERT_EQ(c.lods.size(), 3u);
        // Skirts included, the levels have 1218, 354 and 114 vertices. The ratio is below four
        // because the skirt shrinks only with the side, not with the area.
        EXPECT_LT(c.lods[1].vertices.size(), c.lods[0].vertices.size() / 3);
        EXPECT_LT(c.lods[2].vertices.size(), c.lods[1].vertices.size() / 2);
        for (size_t lod = 0; lod < c.lods.size(); ++lod) {
            // The skirt hangs one and a half cells of its own level: 3, 6 and 12 m. Coarser levels
            // can miss the true ground by more, so they need a deeper skirt to cover the gaps.
            float skirt = 2.0f * float(1 << lod) * 1.5f;  // cells of 2 m
            int surface = 0, hanging = 0;
            for (const Vertex& v : c.lods[lod].vertices) {
                float ground = v.position.x * 0.25f;
                if (std::abs(v.position.y - ground) < 1e-4f) ++surface;
                else if (std::abs(v.position.y - (ground - skirt)) < 1e-4f) ++hanging;
                else ADD_FAILURE() << "a vertex off the ground and off the skirt";
            }
            int side = 32 / (1 << lod) + 1;
            EXPECT_EQ(surface, side * side);
            // One more than the border samples: at the finest level a side has 33 samples, the
            // border 4 * 32 = 128, and the skirt 129.
            EXPECT_EQ(hanging, 4 * (side - 1) + 1);
        }
        // Every sample of the chunk lies within its bounding sphere.
        for (const Vertex& v : c.lods[0].vertices) EXPECT_LE(glm::distance(v.position, c.centre), c.radius + 1e-3f);
    }
}

TEST(HeightfieldMesh, TheApronRunsTheBorderOutToTheHorizonFacingUp) {
    HeightfieldSource s = slope(0.25f);
    s.resolution = 64;
    s.extent = {128, 128};
    s.origin = {-64, -64};
    MeshData apron = HeightfieldMesh::buildApron(s, 1000, 8);
    // The border has 4 * 64 = 256 samples; every 8th gives 32, and with the far twins 64 vertices.
    ASSERT_EQ(apron.vertices.size(), 2u * 4u * 8u);  // every 8th border sample, and its far twin
    float reach = 0;
    // Vertices come in pairs, the near one at the even index and its far twin right after it.
    for (size_t i = 0; i < apron.vertices.size(); i += 2) {
        const Vertex& near = apron.vertices[i];
        const Vertex& far = apron.vertices[i + 1];
        EXPECT_NEAR(near.position.y, near.position.x * 0.25f, 1e-4f) << "on the border's ground";
        EXPECT_EQ(far.position.y, near.position.y);
        reach = std::max(reach, std::max(std::abs(far.position.x), std::abs(far.position.z)));
    }
    // The distance is added to the half extent of 64, so it counts from the border and not from
    // the centre.
    EXPECT_NEAR(reach, 64 + 1000, 1e-2f);
    for (size_t t = 0; t < apron.indices.size(); t += 3) {
        glm::vec3 a = apron.vertices[apron.indices[t]].position, b = apron.vertices[apron.indices[t + 1]].position,
                  c = apron.vertices[apron.indices[t + 2]].position;
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << t / 3 << " faces down";
    }
}

}  // namespace
}  // namespace tp::client
