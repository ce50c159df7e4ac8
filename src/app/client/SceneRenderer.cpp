#include "app/client/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "app/client/GlApi.h"
#include "app/client/HeightfieldMesh.h"
#include "app/client/SceneShaders.h"
#include "app/client/TextureSynth.h"

namespace tp::client {

namespace {
constexpr float kShadowRadius = 45.0f;  // metres around the point the camera looks at

// Three levels of detail: llvmpipe sets up every triangle on one thread, so
// far parts and shadow casters use the coarse meshes.
MeshData meshFor(MeshKind k, int lod) {
    switch (k) {
        case MeshKind::Box: return MeshData::box();
        case MeshKind::Sphere: return lod == 0 ? MeshData::sphere(10, 16) : lod == 1 ? MeshData::sphere(5, 8) : MeshData::sphere(4, 6);
        case MeshKind::Cylinder: return MeshData::cylinder(lod == 0 ? 16 : lod == 1 ? 7 : 5);
        case MeshKind::Cone: return MeshData::cone(lod == 0 ? 14 : lod == 1 ? 6 : 5);
        case MeshKind::Plane: return MeshData::plane(lod == 0 ? 8 : 2);
        case MeshKind::Torus:
            return lod == 0 ? MeshData::torus(0.12f, 22, 8) : lod == 1 ? MeshData::torus(0.12f, 10, 5) : MeshData::torus(0.12f, 7, 3);
        case MeshKind::Rock: return lod == 0 ? MeshData::rock() : lod == 1 ? MeshData::rock(7, 4, 6) : MeshData::rock(7, 3, 5);
        case MeshKind::Tube: return MeshData::cylinder(lod == 0 ? 16 : lod == 1 ? 7 : 5, false);
        case MeshKind::Count: break;
    }
    return {};
}

// The level of detail of a part `d` metres from the eye.
int lodFor(float d, float radius) {
    if (d < 20.0f + 6.0f * radius) return 0;
    return d < 60.0f + 12.0f * radius ? 1 : 2;
}

float partRadius(const glm::mat4& world) {
    return 0.87f * std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
}

struct Palette {
    glm::vec3 zenith, horizon, ground, fog, skyAmbient, groundAmbient, sun;
};

// Everything about the sky follows the camera's background colour, so a
// scene can set a dusk or a grey day through its camera.
Palette paletteFor(const glm::vec3& background) {
    Palette p;
    p.zenith = background * glm::vec3(0.62f, 0.78f, 0.95f);
    p.horizon = glm::mix(background, glm::vec3(1.0f), 0.45f);
    p.ground = glm::mix(p.horizon, glm::vec3(0.35f, 0.38f, 0.3f), 0.5f);
    p.fog = p.horizon;
    // A sky light from above and the ground's warm bounce from below: a face
    // turned from the sun keeps its colour and its shape.
    p.skyAmbient = glm::mix(background, glm::vec3(1), 0.4f) * 0.62f;
    p.groundAmbient = glm::vec3(0.42f, 0.38f, 0.3f) * 0.8f;
    p.sun = glm::vec3(1.0f, 0.95f, 0.85f) * 0.85f;
    return p;
}

// Soft fog that swallows the far end of a level before the far clip does.
float fogDensity(const CameraView& c) { return 1.6f / std::max(40.0f, std::min(c.farClip, 320.0f)); }

void upload2D(unsigned tex, int size, GLenum format, const void* data, GLint minFilter = GL_LINEAR_MIPMAP_LINEAR) {
    glBindTexture(GL_TEXTURE_2D, tex);
    GLint internal = format == GL_RED ? GL_R8 : GL_RGBA8;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, size, size, 0, format, GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
}
}  // namespace

SceneRenderer::~SceneRenderer() {
    for (auto& lod : meshes_)
        for (auto& m : lod) m.reset();
    terrains_.clear();
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (terrainInstances_) glDeleteBuffers(1, &terrainInstances_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (detailTexture_) glDeleteTextures(1, &detailTexture_);
    if (waterTexture_) glDeleteTextures(1, &waterTexture_);
    dropShadowMaps();
}

void SceneRenderer::dropShadowMaps() {
    for (FrameMap& m : frameMaps_) {
        if (m.texture) glDeleteTextures(1, &m.texture);
        if (m.fbo) glDeleteFramebuffers(1, &m.fbo);
        m = FrameMap{};
    }
    if (still_.texture) glDeleteTextures(1, &still_.texture);
    if (still_.fbo) glDeleteFramebuffers(1, &still_.fbo);
    still_ = StillLayer{};
    prepared_.valid = false;
}

std::optional<std::string> SceneRenderer::init() {
    for (int kind = 0; kind < 3; ++kind) {
        std::string fragment = std::string("#version 330 core\n#define SHADOW_TAPS ") + "012"[kind] + "\n" + shaders::kMeshFragment;
        if (auto e = meshShaders_[size_t(kind)].build("mesh", shaders::kMeshVertex, fragment.c_str())) return e;
    }
    if (auto e = depthShader_.build("depth", shaders::kDepthVertex, shaders::kDepthFragment)) return e;
    for (int clouds = 0; clouds < 2; ++clouds) {
        std::string fragment = std::string("#version 330 core\n#define CLOUDS ") + "01"[clouds] + "\n" + shaders::kSkyFragment;
        if (auto e = skyShaders_[size_t(clouds)].build("sky", shaders::kSkyVertex, fragment.c_str())) return e;
    }
    if (auto e = waterShader_.build("water", shaders::kWaterVertex, shaders::kWaterFragment)) return e;
    if (auto e = particleShader_.build("particles", shaders::kParticleVertex, shaders::kParticleFragment)) return e;
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &terrainInstances_);
    for (int lod = 0; lod < kLods; ++lod)
        for (size_t k = 0; k < size_t(MeshKind::Count); ++k)
            meshes_[size_t(lod)][k] = std::make_unique<GpuMesh>(meshFor(MeshKind(k), lod), instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));
    glBindVertexArray(0);
    glGenTextures(1, &detailTexture_);
    glGenTextures(1, &waterTexture_);
    return std::nullopt;
}

glm::mat4 SceneRenderer::viewMatrix(const CameraView& c) {
    // The world is left-handed like the engine's data: +x right, +y up, +z forward.
    glm::vec3 forward = c.rotation * glm::vec3(0, 0, 1);
    glm::vec3 up = c.rotation * glm::vec3(0, 1, 0);
    return glm::lookAtLH(c.position, c.position + forward, up);
}

glm::mat4 SceneRenderer::projectionMatrix(const CameraView& c, float aspect) {
    float nearClip = std::max(0.01f, c.nearClip);
    float farClip = std::max(nearClip + 1.0f, c.farClip);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(c.fieldOfView, 5.0f, 170.0f)), aspect, nearClip, farClip);
}

void SceneRenderer::ensureTextures(int limit) {
    if (texturesFor_ == limit) return;
    texturesFor_ = limit;
    stats_.built += 2;
    int n = TextureSynth::sizeFor(256, limit);
    auto noise = TextureSynth::detailNoise(n);
    broad_ = BroadDetail(noise, n);
    // One texel of one mip level a read where the noise is shrunk: every lit
    // pixel reads the detail, and neither the step between levels nor between
    // texels shows in noise. Close up it is still filtered.
    upload2D(detailTexture_, n, GL_RED, noise.data(), GL_NEAREST_MIPMAP_NEAREST);
    int w = TextureSynth::sizeFor(256, limit);
    auto ripples = TextureSynth::waterRipples(w);
    upload2D(waterTexture_, w, GL_RGBA, ripples.data());
}

namespace {
// The six planes of a view volume, from its clip matrix.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::vec4 rows[4];
        for (int i = 0; i < 4; ++i) rows[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = rows[3] + rows[i];
            planes[2 * i + 1] = rows[3] - rows[i];
        }
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    // A part's unit mesh fits in a sphere of 0.87 about its origin, scaled by its largest axis.
    bool sees(const glm::mat4& world) const { return sees(glm::vec3(world[3]), partRadius(world)); }
    bool sees(const glm::vec3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};
}  // namespace

namespace {
// A depth texture and the framebuffer that draws into it.
void makeDepthTarget(int size, unsigned& fbo, unsigned& texture, bool compare) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Sixteen bits: a software sampler unpacks them, but reads half the memory
    // for every compare, and the frame's copy moves half as much. Their step
    // (5 mm over the box's 300 m) is far below the depth bias.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, compare ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, compare ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (compare) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

// Beyond this many metres a shadow texel spans a pixel or three, and one
// filtered compare looks the same as two.
constexpr float kSoftReach = 20.0f;

// Which mesh program draws a part: none outside the shadow's box, soft near
// the eye when shadows are soft, else hard.
int shadingFor(const Frustum* box, int kind, const glm::vec3& eye, const glm::vec3& centre, float radius) {
    if (!box || !box->sees(centre, radius)) return 0;
    return kind == 2 && glm::distance(centre, eye) - radius < kSoftReach ? 2 : 1;
}

constexpr float kDepthRange = 150.0f;  // metres along the light either side of the focus
// How far the focus may sink or rise along the light before the still layer is redrawn.
constexpr float kDepthSlack = 30.0f;
// Casters that stopped moving are drawn each frame until there are this many
// in the box; then the still layer is redrawn with them.
constexpr size_t kStillBacklog = 32;

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// The same part in the same place gives the same key, frame after frame.
uint64_t casterKey(const DrawItem& it) {
    uint64_t h = uint64_t(it.mesh) + 1;
    const float* w = &it.world[0][0];
    for (int i = 0; i < 16; i += 2) {
        uint32_t a, b;
        std::memcpy(&a, w + i, 4);
        std::memcpy(&b, w + i + 1, 4);
        h = mix(h, (uint64_t(a) << 32) | b);
    }
    return h;
}

bool castsShadow(const DrawItem& it) { return it.castShadows && it.color.a >= 0.5f; }

std::vector<uint64_t> terrainKeys(const SceneView& view) {
    std::vector<uint64_t> keys;
    for (const HeightfieldSource& t : view.terrains) {
        uint64_t h = mix(uint64_t(reinterpret_cast<uintptr_t>(t.key)), t.revision);
        const float* w = &t.world[0][0];
        for (int i = 0; i < 16; ++i) {
            uint32_t a;
            std::memcpy(&a, w + i, 4);
            h = mix(h, a);
        }
        keys.push_back(h);
    }
    return keys;
}

glm::mat4 boxMatrix(const glm::mat4& lightView, glm::vec2 centre, float radius, float depthCentre) {
    return glm::orthoRH_NO(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius,
                           -depthCentre - kDepthRange, -depthCentre + kDepthRange) *
           lightView;
}
}  // namespace

void SceneRenderer::ensureShadowMap(int shadows, int level) {
    int want = shadows <= 0 ? 0 : (shadows == 2 && level >= 4 ? 2048 : 1024);
    if (want == shadowSize_) return;
    dropShadowMaps();
    shadowSize_ = want;
    if (!want) return;
    for (FrameMap& m : frameMaps_) makeDepthTarget(want, m.fbo, m.texture, true);
    // Twice as wide for the common map; the fine one gets half again, to keep it under 40 MB.
    still_.size = want <= 1024 ? want * 2 : want * 3 / 2;
    makeDepthTarget(still_.size, still_.fbo, still_.texture, false);
}

void SceneRenderer::placeShadowBox(const SceneView& view) {
    const CameraView& c = view.camera;
    glm::vec3 forward = c.rotation * glm::vec3(0, 0, 1);
    glm::vec3 focus = c.position + forward * (kShadowRadius * 0.55f);
    glm::vec3 L = view.lightDirection;
    glm::vec3 up = std::abs(L.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    lightView_ = glm::lookAtRH(glm::vec3(0), L, up);
    // Move the focus in whole shadow texels so edges do not crawl as the camera
    // moves, and so the still layer's texels line up with the frame's.
    float texel = 2 * kShadowRadius / float(std::max(1, shadowSize_));
    glm::vec4 f = lightView_ * glm::vec4(focus, 1);
    shadowFocus_ = {std::floor(f.x / texel) * texel, std::floor(f.y / texel) * texel, f.z};
}

void SceneRenderer::markStillCasters(const SceneView& view) {
    // Once a frame: a second look at the same view would take every caster for still.
    if (markedThisFrame_) return;
    markedThisFrame_ = true;
    casterKeys_.reset(view.items.size());
    casterState_.assign(view.items.size(), 0);
    layerCastersSeen_ = 0;
    for (size_t i = 0; i < view.items.size(); ++i) {
        const DrawItem& it = view.items[i];
        if (!castsShadow(it)) continue;
        uint64_t k = casterKey(it);
        casterKeys_.add(k);
        if (still_.casters.contains(k)) {
            casterState_[i] = 3;
            ++layerCastersSeen_;
        } else {
            casterState_[i] = lastCasterKeys_.contains(k) ? 2 : 1;
        }
    }
    std::swap(lastCasterKeys_, casterKeys_);
}

bool SceneRenderer::stillLayerCurrent(const SceneView& view) const {
    if (!still_.valid || still_.light != view.lightDirection) return false;
    // Each of the layer's casters is still there, unmoved (a duplicate counts twice).
    if (layerCastersSeen_ != still_.casters.size()) return false;
    float margin = kShadowRadius * (float(still_.size) / float(shadowSize_) - 1.0f);
    glm::vec3 d = shadowFocus_ - still_.centre;
    if (std::abs(d.x) > margin || std::abs(d.y) > margin || std::abs(d.z) > kDepthSlack) return false;
    if (terrainKeys(view) != still_.terrains) return false;
    Frustum box(boxMatrix(lightView_, shadowFocus_, kShadowRadius, still_.centre.z));
    size_t backlog = 0;
    for (size_t i = 0; i < view.items.size(); ++i)
        if (casterState_[i] == 2 && box.sees(view.items[i].world) && ++backlog > kStillBacklog) return false;
    return true;
}

void SceneRenderer::drawStillLayer(const SceneView& view) {
    still_.valid = true;
    still_.centre = shadowFocus_;
    still_.light = view.lightDirection;
    still_.terrains = terrainKeys(view);
    for (uint8_t& s : casterState_)
        if (s == 3) s = 2;
    float radius = kShadowRadius * float(still_.size) / float(shadowSize_);
    glm::mat4 clip = boxMatrix(lightView_, still_.centre, radius, still_.centre.z);
    glBindFramebuffer(GL_FRAMEBUFFER, still_.fbo);
    glViewport(0, 0, still_.size, still_.size);
    glClear(GL_DEPTH_BUFFER_BIT);
    drawCasters(view, clip, true);
    still_.casters.reset(order_.size());
    for (const Ordered& o : order_) {
        casterState_[o.item] = 3;
        still_.casters.add(casterKey(view.items[o.item]));
    }
    drawTerrains(view, clip, true);
    ++stats_.shadowRedraws;
}

void SceneRenderer::drawCasters(const SceneView& view, const glm::mat4& clip, bool still, const std::vector<glm::mat4>* worlds) {
    depthShader_.use();
    depthShader_.set("uLightViewProj", clip);
    uploadBatches(view, still ? Pass::StillCasters : Pass::MovingCasters, clip, worlds);
    for (const Batch& b : batches_) {
        meshes_[size_t(b.lod)][size_t(b.mesh)]->drawInstanced(b.first, b.count);
        ++stats_.drawCalls;
    }
}


void SceneRenderer::uploadBatches(const SceneView& view, Pass pass, const glm::mat4& clip, const std::vector<glm::mat4>* worlds) {
    instances_.clear();
    batches_.clear();
    Frustum frustum(clip);
    bool casters = pass == Pass::MovingCasters || pass == Pass::StillCasters;
    std::optional<Frustum> shadowBox;
    if (!casters && shadowKind_) shadowBox.emplace(lightViewProj_);
    // Nearest first within each mesh, so the depth test throws away what is
    // hidden before it is shaded; shadow casters all use the coarsest meshes.
    glm::vec3 eye = view.camera.position;
    order_.clear();
    for (size_t i = 0; i < view.items.size(); ++i) {
        const DrawItem& it = view.items[i];
        const glm::mat4& world = worlds ? (*worlds)[i] : it.world;
        switch (pass) {
            case Pass::Opaque:
            case Pass::Transparent:
                if ((it.color.a < 0.99f) != (pass == Pass::Transparent)) continue;
                break;
            case Pass::MovingCasters:
                if (casterState_[i] == 0 || casterState_[i] == 3) continue;
                break;
            case Pass::StillCasters:
                if (casterState_[i] != 2) continue;
                break;
        }
        if (!frustum.sees(world)) {
            ++stats_.culled;
            continue;
        }
        float d = glm::distance(glm::vec3(world[3]), eye);
        int lod = casters ? kLods - 1 : lodFor(d / view.detailReach, partRadius(world));
        if (!casters && it.detail && lod == kLods - 1) continue;
        // Softest first, each group by mesh, nearest first.
        int shading = casters ? 0 : shadingFor(shadowBox ? &*shadowBox : nullptr, shadowKind_, eye, glm::vec3(world[3]), partRadius(world));
        uint32_t group = uint32_t(2 - shading) * uint32_t(kLods * int(MeshKind::Count));
        order_.push_back({group + uint32_t(lod * int(MeshKind::Count) + int(it.mesh)), d, uint32_t(i)});
    }
    std::sort(order_.begin(), order_.end(), [](const Ordered& a, const Ordered& b) {
        return a.batch != b.batch ? a.batch < b.batch : a.distance < b.distance;
    });
    for (size_t i = 0; i < order_.size(); ++i) {
        const DrawItem& it = view.items[order_[i].item];
        uint32_t key = order_[i].batch, perGroup = uint32_t(kLods * int(MeshKind::Count));
        if (batches_.empty() || batches_.back().key != key)
            batches_.push_back({it.mesh, int(key % perGroup) / int(MeshKind::Count), key, instances_.size(), 0,
                                2 - int(key / perGroup)});
        const glm::mat4& world = worlds ? (*worlds)[order_[i].item] : it.world;
        instances_.push_back(InstanceData::make(world, it.color, it.emissive, casters ? 0 : broad_.at(world[3][0], world[3][2])));
        ++batches_.back().count;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(InstanceData)), instances_.data(), GL_STREAM_DRAW);
    stats_.instances += instances_.size();
}

void SceneRenderer::shadowPass(const SceneView& view, int slot, const std::vector<glm::mat4>* casterWorlds) {
    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);

    placeShadowBox(view);
    markStillCasters(view);
    if (!stillLayerCurrent(view)) drawStillLayer(view);
    lightViewProj_ = boxMatrix(lightView_, shadowFocus_, kShadowRadius, still_.centre.z);
    // The frame's box is a whole-texel window of the still layer, at the same depths.
    float texel = 2 * kShadowRadius / float(shadowSize_);
    float radius = kShadowRadius * float(still_.size) / float(shadowSize_);
    int ox = int(std::lround((shadowFocus_.x - kShadowRadius - (still_.centre.x - radius)) / texel));
    int oy = int(std::lround((shadowFocus_.y - kShadowRadius - (still_.centre.y - radius)) / texel));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameMaps_[size_t(slot)].fbo);
    glBlitFramebuffer(ox, oy, ox + shadowSize_, oy + shadowSize_, 0, 0, shadowSize_, shadowSize_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, frameMaps_[size_t(slot)].fbo);
    glViewport(0, 0, shadowSize_, shadowSize_);
    drawCasters(view, lightViewProj_, false, casterWorlds);

    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prevFbo));
    glViewport(vp[0], vp[1], vp[2], vp[3]);
}

namespace {
// How far the focus may have gone from where the foreseen map was placed.
constexpr float kFocusSlack = 3.0f;

bool near(const glm::mat4& a, const glm::mat4& b, float slack) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            if (!(std::abs(a[c][r] - b[c][r]) <= slack)) return false;
    return true;
}
}  // namespace

bool SceneRenderer::preparedFits(const SceneView& view) {
    const Prepared& p = prepared_;
    if (!p.valid || p.light != view.lightDirection || p.worlds.size() != view.items.size()) return false;
    placeShadowBox(view);
    glm::vec3 d = shadowFocus_ - p.focus;
    if (std::abs(d.x) > kFocusSlack || std::abs(d.y) > kFocusSlack || std::abs(d.z) > kFocusSlack) return false;
    if (terrainKeys(view) != p.terrains) return false;
    // How far a caster may be from where its shadow was foreseen, in each
    // element of its placement: half a texel.
    float slack = kShadowRadius / float(shadowSize_);
    for (size_t i = 0; i < view.items.size(); ++i) {
        const DrawItem& it = view.items[i];
        uint8_t was = p.state[i];
        if (it.mesh != lastMeshes_[i] || castsShadow(it) != (was != 0)) return false;
        if (was == 3 ? std::memcmp(&it.world, &p.worlds[i], sizeof(glm::mat4)) != 0 : was != 0 && !near(it.world, p.worlds[i], slack))
            return false;
    }
    return true;
}

void SceneRenderer::prepareNext(const SceneView& view) {
    // Each caster that moved since the last frame is carried on by the same
    // motion again (turning as well as sliding: a wheel spins on); one that
    // paused for a frame, by the motion before.
    size_t n = view.items.size();
    bool continues = lastWorlds_.size() == n;
    for (size_t i = 0; continues && i < n; ++i) continues = lastMeshes_[i] == view.items[i].mesh;
    if (!continues) {
        lastWorlds_.resize(n);
        lastMeshes_.resize(n);
        motions_.assign(n, Motion{});
    }
    Prepared& p = prepared_;
    p.worlds.resize(n);
    markStillCasters(view);
    for (size_t i = 0; i < n; ++i) {
        const glm::mat4& w = view.items[i].world;
        p.worlds[i] = w;
        Motion& m = motions_[i];
        glm::mat4& last = lastWorlds_[i];
        if (!continues || casterState_[i] == 0 || casterState_[i] == 3) {
            m = Motion{};
        } else if (w != last) {
            // A jump (a reset, a new place) is not carried on.
            glm::mat3 before(last);
            bool jump = glm::length(glm::vec3(w[3] - last[3])) > 2.0f || std::abs(glm::determinant(before)) < 1e-9f;
            m = jump ? Motion{} : Motion{glm::mat3(w) * glm::inverse(before), glm::vec3(w[3] - last[3]), true, false};
        } else if (m.moving && !m.held) {
            // Unmoved for one frame: the physics, at its own fixed rate, took
            // no step in it. It goes on with the next.
            m.held = true;
        } else {
            m = Motion{};
        }
        if (m.moving) {
            glm::mat4 next(m.turn * glm::mat3(w));
            next[3] = w[3] + glm::vec4(m.slide, 0);
            p.worlds[i] = next;
        }
        last = w;
        lastMeshes_[i] = view.items[i].mesh;
    }
    p.slot = 1 - sampled_;
    shadowPass(view, p.slot, &p.worlds);
    // Taken in by the still layer just now: foreseen where they stand.
    p.state = casterState_;
    for (size_t i = 0; i < n; ++i)
        if (p.state[i] == 3) p.worlds[i] = view.items[i].world;
    p.lightViewProj = lightViewProj_;
    p.focus = shadowFocus_;
    p.light = view.lightDirection;
    p.terrains = terrainKeys(view);
    p.valid = true;
}

void SceneRenderer::drawSky(const SceneView& view, const glm::mat4& invViewProj) {
    Palette p = paletteFor(view.camera.background);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    ShaderProgram& sky = skyShaders_[view.clouds ? 1 : 0];
    sky.use();
    sky.set("uInvViewProj", invViewProj);
    sky.set("uZenith", p.zenith);
    sky.set("uHorizon", p.horizon);
    sky.set("uGround", p.ground);
    sky.set("uLightDir", view.lightDirection);
    sky.set("uDetail", 0);
    sky.set("uCloudDrift", glm::vec2(view.time * 0.0015f, view.time * 0.0006f));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

void SceneRenderer::drawBatches(int fromLod, int toLod) {
    const ShaderProgram* current = nullptr;
    for (const Batch& b : batches_) {
        if (b.lod < fromLod || b.lod > toLod) continue;
        if (ShaderProgram& program = meshShaders_[size_t(b.shading)]; &program != current) {
            program.use();
            current = &program;
        }
        meshes_[size_t(b.lod)][size_t(b.mesh)]->drawInstanced(b.first, b.count);
        ++stats_.drawCalls;
    }
}

void SceneRenderer::drawTerrains(const SceneView& view, const glm::mat4& clip, bool shadows) {
    if (view.terrains.empty()) return;
    for (const HeightfieldSource& src : view.terrains) {
        auto it = terrains_.find(src.key);
        if (it == terrains_.end() || it->second.revision != src.revision || it->second.world != src.world ||
            it->second.textures != texturesFor_) {
            TerrainMesh t{src.revision, src.world, texturesFor_, {}, true};
            auto bake = [&](MeshData& m) {
                for (Vertex& v : m.vertices) {
                    glm::vec4 w = src.world * glm::vec4(v.position, 1);
                    v.broad = broad_.at(w.x, w.z);
                }
            };
            for (auto& c : HeightfieldMesh::buildChunks(src, 32)) {
                TerrainChunk chunk{{}, c.centre, c.radius};
                for (MeshData& m : c.lods) {
                    bake(m);
                    chunk.lods.push_back(std::make_unique<GpuMesh>(m, terrainInstances_));
                }
                t.chunks.push_back(std::move(chunk));
            }
            // The land beyond the edge, one piece at every distance.
            MeshData apron = HeightfieldMesh::buildApron(src, 1200);
            bake(apron);
            if (!apron.indices.empty()) {
                TerrainChunk chunk{{}, glm::vec3(src.origin.x + src.extent.x / 2, 0, src.origin.y + src.extent.y / 2),
                                   glm::length(src.extent) * 0.5f + 1200 * 1.5f};
                chunk.lods.push_back(std::make_unique<GpuMesh>(apron, terrainInstances_));
                t.chunks.push_back(std::move(chunk));
            }
            stats_.built += t.chunks.size();
            terrains_[src.key] = std::move(t);
        }
        terrains_[src.key].used = true;
    }
    // One instance each: the terrain's world matrix, white.
    instances_.clear();
    for (const HeightfieldSource& src : view.terrains) instances_.push_back(InstanceData::make(src.world, glm::vec4(1), 0));
    glBindBuffer(GL_ARRAY_BUFFER, terrainInstances_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(InstanceData)), instances_.data(), GL_STREAM_DRAW);
    Frustum frustum(clip);
    std::optional<Frustum> shadowBox;
    if (!shadows && shadowKind_) shadowBox.emplace(lightViewProj_);
    const ShaderProgram* current = nullptr;
    for (size_t i = 0; i < view.terrains.size(); ++i) {
        const glm::mat4& w = view.terrains[i].world;
        float scale = partRadius(w) / 0.87f;
        for (const TerrainChunk& c : terrains_[view.terrains[i].key].chunks) {
            glm::vec3 at(w * glm::vec4(c.centre, 1));
            float r = c.radius * scale;
            if (!frustum.sees(at, r)) {
                ++stats_.culled;
                continue;
            }
            // Full detail near the camera, coarser with distance; shadows need little.
            float d = std::max(0.0f, glm::distance(at, view.camera.position) - r);
            size_t lod = shadows ? 1 : (d < 60 ? 0 : d < 160 ? 1 : 2);
            if (!shadows) {
                ShaderProgram& program = meshShaders_[size_t(shadingFor(shadowBox ? &*shadowBox : nullptr, shadowKind_, view.camera.position, at, r))];
                if (&program != current) {
                    program.use();
                    current = &program;
                }
            }
            c.lods[std::min(lod, c.lods.size() - 1)]->drawInstanced(i, 1);
            ++stats_.drawCalls;
        }
    }
}

void SceneRenderer::drawWater(const SceneView& view) {
    if (view.water.empty()) return;
    Palette p = paletteFor(view.camera.background);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    waterShader_.use();
    waterShader_.set("uViewProj", viewProj_);
    waterShader_.set("uCameraPos", view.camera.position);
    waterShader_.set("uSkyColor", p.horizon);
    waterShader_.set("uFogColor", p.fog);
    waterShader_.set("uFogDensity", fogDensity(view.camera));
    waterShader_.set("uRipples", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, waterTexture_);
    // The plane mesh carries its own instance attributes; give it one neutral instance.
    InstanceData one = InstanceData::make(glm::mat4(1), glm::vec4(1), 0);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STREAM_DRAW);
    for (const WaterPlane& w : view.water) {
        waterShader_.set("uModel", w.world);
        waterShader_.set("uColor", w.color);
        waterShader_.set("uOffset", w.offset);
        meshes_[0][size_t(MeshKind::Plane)]->drawInstanced(0, 1);
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::drawParticles(const SceneView& view, const std::vector<Particle>& particles) {
    if (particles.empty()) return;
    glm::mat4 v = viewMatrix(view.camera);
    glm::vec3 right(v[0][0], v[1][0], v[2][0]);
    glm::vec3 up(v[0][1], v[1][1], v[2][1]);
    glm::vec3 toCamera = view.camera.rotation * glm::vec3(0, 0, -1);
    particleVertices_.clear();
    particleVertices_.reserve(particles.size() * 60);
    auto vertex = [&](const glm::vec3& p, float u, float w, const glm::vec4& c, float shape) {
        particleVertices_.insert(particleVertices_.end(), {p.x, p.y, p.z, u, w, c.r, c.g, c.b, c.a, shape});
    };
    for (const Particle& p : particles) {
        glm::vec4 c = p.color;
        float fade = std::clamp((p.life - p.age) / std::max(0.2f, p.life * 0.3f), 0.0f, 1.0f);
        c.a *= fade;
        glm::vec3 a, b;
        float shape = 0;
        if (p.streak) {
            glm::vec3 along = p.velocity * 0.05f;
            glm::vec3 across = glm::normalize(glm::cross(along + glm::vec3(1e-5f), toCamera)) * p.size;
            a = across;
            b = along;
            shape = 2;
        } else if (p.flutter) {
            float cs = std::cos(p.spin), sn = std::sin(p.spin);
            a = (right * cs + up * sn) * p.size * 0.5f;
            b = (up * cs - right * sn) * p.size * 0.5f * std::abs(std::cos(p.spin * 0.7f));
            shape = 1;
        } else {
            a = right * p.size * 0.5f;
            b = up * p.size * 0.5f;
        }
        glm::vec3 o = p.position;
        vertex(o - a - b, 0, 0, c, shape);
        vertex(o + a - b, 1, 0, c, shape);
        vertex(o + a + b, 1, 1, c, shape);
        vertex(o - a - b, 0, 0, c, shape);
        vertex(o + a + b, 1, 1, c, shape);
        vertex(o - a + b, 0, 1, c, shape);
    }
    drawParticleVertices(false);
    stats_.particles += particles.size();
}

void SceneRenderer::drawDecals(const SceneView& view) {
    if (view.decals.empty()) return;
    particleVertices_.clear();
    particleVertices_.reserve(view.decals.size() * 60);
    auto vertex = [&](const glm::vec3& p, float u, float w, const glm::vec4& c) {
        particleVertices_.insert(particleVertices_.end(), {p.x, p.y, p.z, u, w, c.r, c.g, c.b, c.a, 2.0f});
    };
    for (const Decal& d : view.decals) {
        glm::vec3 along = d.b - d.a;
        glm::vec3 across = glm::cross(glm::vec3(0, 1, 0), along);
        float len = glm::length(across);
        if (len < 1e-4f) continue;
        across *= 0.5f * d.width / len;
        vertex(d.a - across, 0, 0, d.color);
        vertex(d.a + across, 1, 0, d.color);
        vertex(d.b + across, 1, 1, d.color);
        vertex(d.a - across, 0, 0, d.color);
        vertex(d.b + across, 1, 1, d.color);
        vertex(d.b - across, 0, 1, d.color);
    }
    // Lifted towards the eye so the ground under it never shows through.
    drawParticleVertices(true);
}

void SceneRenderer::drawParticleVertices(bool lifted) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (lifted) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
    }
    particleShader_.use();
    particleShader_.set("uViewProj", viewProj_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVertices_.size() * sizeof(float)), particleVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(particleVertices_.size() / 10));
    glBindVertexArray(0);
    if (lifted) glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++stats_.drawCalls;
}

void SceneRenderer::setMeshUniforms(ShaderProgram& program, const SceneView& view) {
    Palette p = paletteFor(view.camera.background);
    program.use();
    program.set("uViewProj", viewProj_);
    program.set("uLightViewProj", lightViewProj_);
    program.set("uLightDir", view.lightDirection);
    program.set("uSun", p.sun);
    program.set("uSkyAmbient", p.skyAmbient);
    program.set("uGroundAmbient", p.groundAmbient);
    program.set("uCameraPos", view.camera.position);
    program.set("uFogColor", p.fog);
    program.set("uFogDensity", fogDensity(view.camera));
    program.set("uDetailStrength", 0.35f);
    program.set("uShadowMap", 1);
    program.set("uShadowTexel", glm::vec2(1.0f / float(std::max(1, shadowSize_))));
    program.set("uDetail", 0);
}

void SceneRenderer::render(const SceneView& view, const std::vector<Particle>& particles, int width, int height) {
    stats_ = {};
    ensureTextures(view.textureLimit);
    ensureShadowMap(view.shadows, view.qualityLevel);
    for (auto& [key, t] : terrains_) t.used = false;

    float aspect = float(std::max(1, width)) / float(std::max(1, height));
    glm::mat4 viewM = viewMatrix(view.camera);
    viewProj_ = projectionMatrix(view.camera, aspect) * viewM;
    lightViewProj_ = glm::mat4(1);
    markedThisFrame_ = false;
    if (shadowSize_) {
        if (preparedFits(view)) {
            sampled_ = prepared_.slot;
            lightViewProj_ = prepared_.lightViewProj;
            stats_.shadowsAhead = 1;
        } else {
            sampled_ = prepared_.valid ? prepared_.slot : sampled_;
            shadowPass(view, sampled_, nullptr);
        }
        prepared_.valid = false;
    }

    glViewport(0, 0, width, height);
    glClearColor(view.camera.background.r, view.camera.background.g, view.camera.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise in right-handed terms; the left-handed view mirrors them.
    glFrontFace(GL_CW);
    shadowKind_ = shadowSize_ ? std::clamp(view.shadows, 1, 2) : 0;
    for (int kind = 0; kind <= shadowKind_; ++kind) setMeshUniforms(meshShaders_[size_t(kind)], view);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, detailTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowSize_ ? frameMaps_[size_t(sampled_)].texture : 0);
    glActiveTexture(GL_TEXTURE0);

    // Each flush hands what is set up so far to llvmpipe's raster threads
    // while this thread sets up the rest (a hardware driver takes it as a
    // hint). The near parts go first, as they hide the most ground; the ground
    // next, so the raster threads start on it early; the far parts last.
    uploadBatches(view, Pass::Opaque, viewProj_);
    drawBatches(0, 0);
    glFlush();
    drawTerrains(view, viewProj_, false);
    glFlush();
    drawBatches(1, kLods - 1);
    glFlush();
    drawSky(view, glm::inverse(viewProj_));
    drawDecals(view);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    uploadBatches(view, Pass::Transparent, viewProj_);
    drawBatches(0, kLods - 1);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);

    drawWater(view);
    drawParticles(view, particles);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);

    // The next frame's map, drawn while this frame's picture is still being filled in.
    if (shadowSize_) prepareNext(view);
    for (auto it = terrains_.begin(); it != terrains_.end();)
        it = it->second.used ? std::next(it) : terrains_.erase(it);
}

}  // namespace tp::client
