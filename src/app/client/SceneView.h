#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/client/ShapeModels.h"

namespace tp::client {

struct DrawItem {
    MeshKind mesh;
    glm::mat4 world;
    glm::vec4 color;
    float emissive = 0;
    bool castShadows = true;
    bool detail = false;  // left out at the coarsest level of detail
};

struct CameraView {
    glm::vec3 position{0, 8, -14};
    glm::quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1500;
    glm::vec3 background{0.55f, 0.75f, 0.95f};
    bool fromScene = false;  // false: no camera is shown, a default view
};

// A heightfield to draw: sampled once into a mesh, redrawn until `revision`
// changes. Sampling is in the heightfield's own frame; `world` places it.
struct HeightfieldSource {
    const void* key = nullptr;
    uint64_t revision = 0;
    glm::vec2 origin{0};  // world x, z of the first corner
    glm::vec2 extent{1};  // world size in x and z
    int resolution = 128; // cells per side
    std::function<float(float x, float z)> heightAt;
    std::function<float(float x, float z)> roadMask;  // 0 off road .. 1 on the road; may be empty
    glm::mat4 world{1};
    // The look: grass on the flat, rock on the steep, the road, snow above a height.
    glm::vec3 grass{0.33f, 0.55f, 0.24f};
    glm::vec3 rock{0.47f, 0.42f, 0.36f};
    glm::vec3 road{0.55f, 0.45f, 0.32f};
    float snowLine = 1e9f;
};

// A horizontal water surface: a unit plane placed by `world`, its ripples
// moved by `offset` (texture units).
struct WaterPlane {
    glm::mat4 world{1};
    glm::vec4 color{0.2f, 0.45f, 0.65f, 0.75f};
    glm::vec2 offset{0};
};

// From this quality level on the picture has clouds and the trail's worn
// tracks; the levels below (LOW) leave them out.
inline constexpr int kFinePictureLevel = 2;

// A strip laid on the ground from `a` to `b` (tyre marks, the trail's
// tracks), darkest along its middle.
struct Decal {
    glm::vec3 a{0}, b{0};
    float width = 0.3f;
    glm::vec4 color{0.1f, 0.08f, 0.06f, 0.4f};
};

// What one frame shows of the 3D world, read from the runtime.
struct SceneView {
    CameraView camera;
    std::vector<DrawItem> items;
    std::vector<HeightfieldSource> terrains;
    std::vector<WaterPlane> water;
    std::vector<Decal> decals;
    glm::vec3 lightDirection = glm::normalize(glm::vec3(-0.45f, -1.0f, 0.35f));  // towards the ground
    float time = 0;  // scaled seconds, for scrolling water
    int shadows = 2;  // quality: 0 off, 1 hard, 2 soft
    int qualityLevel = 3;  // the quality setting's level; the fine shadow map is for 4 and up
    int textureLimit = 0;
    bool clouds = true;  // at kFinePictureLevel and up
    // Distances at which parts take their coarser meshes, as a share of the
    // usual ones: a plainer picture reaches them sooner.
    float detailReach = 1.0f;

    void clear() {
        items.clear();
        terrains.clear();
        water.clear();
        decals.clear();
        camera = CameraView{};
    }
};

}  // namespace tp::client
