#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/client/BroadDetail.h"
#include "app/client/GpuMesh.h"
#include "app/client/KeySet.h"
#include "app/client/ParticleSystem.h"
#include "app/client/SceneView.h"
#include "app/client/ShaderProgram.h"

namespace tp::client {

// Draws a SceneView with OpenGL 3.3: sky gradient with sun and clouds, ground
// decals (tyre marks and tracks), directional sun with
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
        size_t shadowRedraws = 0;  // times the still world's shadow layer was drawn
        size_t shadowsAhead = 0;   // 1: the frame read the map drawn for it at the end of the last one
        size_t built = 0;          // terrain pieces and textures made for the GPU this frame
    };
    const Stats& stats() const { return stats_; }

private:
    void ensureTextures(int textureLimit);
    void ensureShadowMap(int shadows, int level);
    void dropShadowMaps();
    // Draws the map `slot` for `view`, the casters that move where `casterWorlds`
    // (one per item) puts them, or where they are.
    void shadowPass(const SceneView& view, int slot, const std::vector<glm::mat4>* casterWorlds);
    bool preparedFits(const SceneView& view);
    void prepareNext(const SceneView& view);
    void markStillCasters(const SceneView& view);
    bool stillLayerCurrent(const SceneView& view) const;
    void drawStillLayer(const SceneView& view);
    // `worlds` (one per item) places the moving casters where they will be; null: where they are.
    void drawCasters(const SceneView& view, const glm::mat4& clip, bool still, const std::vector<glm::mat4>* worlds = nullptr);
    void drawSky(const SceneView& view, const glm::mat4& invViewProj);
    // The batches uploaded last whose level of detail is within [fromLod, toLod].
    void drawBatches(int fromLod, int toLod);
    void drawTerrains(const SceneView& view, const glm::mat4& clip, bool shadows);
    void drawWater(const SceneView& view);
    void drawParticles(const SceneView& view, const std::vector<Particle>& particles);
    void drawDecals(const SceneView& view);
    // The particle program over particleVertices_, blended; `lifted` off the ground by a depth offset.
    void drawParticleVertices(bool lifted);
    enum class Pass { Opaque, Transparent, MovingCasters, StillCasters };
    void uploadBatches(const SceneView& view, Pass pass, const glm::mat4& clip, const std::vector<glm::mat4>* worlds = nullptr);
    void placeShadowBox(const SceneView& view);

    // The lit mesh program per shadow kind (none, hard, soft). Parts outside
    // the shadow's box are drawn with the first, which samples nothing, and
    // soft shadows soften only what is near enough for it to show.
    std::array<ShaderProgram, 3> meshShaders_;
    void setMeshUniforms(ShaderProgram& program, const SceneView& view);
    int shadowKind_ = 0;
    ShaderProgram depthShader_, waterShader_, particleShader_;
    std::array<ShaderProgram, 2> skyShaders_;  // without and with clouds
    static constexpr int kLods = 3;
    std::array<std::array<std::unique_ptr<GpuMesh>, size_t(MeshKind::Count)>, kLods> meshes_;
    unsigned instanceBuffer_ = 0;
    // The ground's own, so drawing it between the parts leaves theirs in place.
    unsigned terrainInstances_ = 0;
    unsigned emptyVao_ = 0;
    unsigned particleVao_ = 0, particleVbo_ = 0;
    unsigned detailTexture_ = 0, waterTexture_ = 0;
    int texturesFor_ = -1;
    BroadDetail broad_;
    // Two maps: this frame's lit pass reads one while the other is drawn for
    // the next frame, so the pass never waits for its map to be finished.
    struct FrameMap {
        unsigned fbo = 0, texture = 0;
    };
    std::array<FrameMap, 2> frameMaps_;
    int sampled_ = 0;  // the map this frame reads
    int shadowSize_ = 0;

    // The map drawn at the end of a frame for the next one, from where each
    // caster is then, moving ones carried on by their last frame's motion.
    // The next frame uses it if it shows the same things near enough where
    // they were foreseen (else it draws its own map first).
    struct Prepared {
        bool valid = false;
        int slot = 0;
        glm::mat4 lightViewProj{1};
        glm::vec3 focus{0};
        glm::vec3 light{0};
        std::vector<uint64_t> terrains;
        std::vector<glm::mat4> worlds;  // per item: where its shadow was drawn
        std::vector<uint8_t> state;     // per item: casterState_ then (its mesh is in lastMeshes_)
    };
    Prepared prepared_;
    std::vector<glm::mat4> lastWorlds_;  // the last frame's items, to carry moving ones on
    std::vector<MeshKind> lastMeshes_;
    // From the frame before to the last, about the part's own origin: a
    // rolling wheel spins about its axle as it goes on.
    struct Motion {
        glm::mat3 turn{1};
        glm::vec3 slide{0};
        bool moving = false;
        bool held = false;  // the last frame it stood still, once
    };
    std::vector<Motion> motions_;
    bool markedThisFrame_ = false;

    // The shadows of what stands still (the ground, trees, rocks) are drawn
    // into a map twice as wide as the one the frame samples, and redrawn only
    // when the view leaves it or something in it moves or goes; each frame
    // copies its part of that map and adds the casters that move.
    struct StillLayer {
        unsigned fbo = 0, texture = 0;
        int size = 0;
        bool valid = false;
        glm::vec3 centre{0};  // light space, on the texel grid
        glm::vec3 light{0};
        std::vector<uint64_t> terrains;
        KeySet casters;  // the casters drawn into it
    };
    StillLayer still_;
    glm::mat4 lightView_{1};
    glm::vec3 shadowFocus_{0};  // light space, on the texel grid
    KeySet casterKeys_, lastCasterKeys_;
    std::vector<uint8_t> casterState_;  // per item: 0 no caster, 1 moving, 2 still, 3 in the still layer
    size_t layerCastersSeen_ = 0;

    struct TerrainChunk {
        std::vector<std::unique_ptr<GpuMesh>> lods;
        glm::vec3 centre;
        float radius;
    };
    struct TerrainMesh {
        uint64_t revision;
        glm::mat4 world;  // the broad detail is baked in where the ground lies
        int textures;     // and from the detail texture of that quality
        std::vector<TerrainChunk> chunks;
        bool used;
    };
    std::map<const void*, TerrainMesh> terrains_;

    struct Batch {
        MeshKind mesh;
        int lod;
        uint32_t key;
        size_t first, count;
        int shading;  // which of meshShaders_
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
