#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/client/GpuMesh.h"
#include "app/client/ParticleSystem.h"
#include "app/client/SceneView.h"
#include "app/client/ShaderProgram.h"

namespace tp::client {

// Draws a SceneView with OpenGL 3.3: sky gradient, directional sun with
// optional shadow map (hard or soft), soft fog, instanced shapes, heightfields,
// water and particles. Draws into whatever framebuffer is bound. Create and
// use with a current context; destroy before the context goes.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    std::optional<std::string> init();
    void render(const SceneView& view, const std::vector<Particle>& particles, int width, int height);

    static glm::mat4 viewMatrix(const CameraView& camera);
    static glm::mat4 projectionMatrix(const CameraView& camera, float aspect);

    struct Stats {
        size_t instances = 0;
        size_t drawCalls = 0;
        size_t particles = 0;
        size_t culled = 0;  // parts outside the view (or the shadow's box)
    };
    const Stats& stats() const { return stats_; }

private:
    void ensureTextures(int textureLimit);
    void ensureShadowMap(int shadows, int level);
    void shadowPass(const SceneView& view, const glm::mat4& lightViewProj);
    void drawSky(const SceneView& view, const glm::mat4& invViewProj);
    void drawItems(const SceneView& view, bool transparent);
    void drawTerrains(const SceneView& view, const glm::mat4& clip, bool shadows);
    void drawWater(const SceneView& view);
    void drawParticles(const SceneView& view, const std::vector<Particle>& particles);
    void uploadBatches(const SceneView& view, bool transparent, bool shadowCasters);
    glm::mat4 lightMatrix(const SceneView& view) const;

    ShaderProgram meshShader_, depthShader_, skyShader_, waterShader_, particleShader_;
    static constexpr int kLods = 3;
    std::array<std::array<std::unique_ptr<GpuMesh>, size_t(MeshKind::Count)>, kLods> meshes_;
    unsigned instanceBuffer_ = 0;
    unsigned emptyVao_ = 0;
    unsigned particleVao_ = 0, particleVbo_ = 0;
    unsigned detailTexture_ = 0, waterTexture_ = 0;
    int texturesFor_ = -1;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;

    struct TerrainChunk {
        std::vector<std::unique_ptr<GpuMesh>> lods;
        glm::vec3 centre;
        float radius;
    };
    struct TerrainMesh {
        uint64_t revision;
        std::vector<TerrainChunk> chunks;
        bool used;
    };
    std::map<const void*, TerrainMesh> terrains_;

    struct Batch {
        MeshKind mesh;
        int lod;
        uint32_t key;
        size_t first, count;
    };
    struct Ordered {
        uint32_t batch;
        float distance;
        uint32_t item;
    };
    std::vector<InstanceData> instances_;
    std::vector<Batch> batches_;
    std::vector<Ordered> order_;
    std::vector<float> particleVertices_;
    glm::mat4 viewProj_{1};
    glm::mat4 lightViewProj_{1};
    Stats stats_;
};

}  // namespace tp::client
