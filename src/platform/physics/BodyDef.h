#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tp {

enum class ShapeType { Box, Sphere, Capsule, Heightfield, Mesh, Compound };

// A collider's shape, placed in its body's frame by `center` and `rotation`.
// Heightfields and meshes collide only as static or kinematic bodies; a
// compound holds boxes, spheres and capsules.
struct ShapeDef {
    ShapeType type = ShapeType::Box;
    glm::vec3 center{0.0f};
    glm::quat rotation{1, 0, 0, 0};

    glm::vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 1;             // capsule: between its two sphere centres, along y

    // Heightfield: `samplesX` by `samplesZ` heights, row by row along z, the
    // grid centred on the shape's centre in x and z, heights as they are in y.
    int samplesX = 0;
    int samplesZ = 0;
    float cellSize = 1;
    std::vector<float> heights;

    // Mesh: triangles as index triples into `vertices`.
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;

    std::vector<ShapeDef> children;  // compound

    static ShapeDef box(glm::vec3 halfExtents);
    static ShapeDef sphere(float radius);
    static ShapeDef capsule(float radius, float height);

    std::optional<std::string> validate() const;
};

// Everything a body starts with. Mass 0 makes it static; `kinematic` makes
// it move only as it is told (by its velocity or by setting its pose) and
// push others without being pushed.
struct BodyDef {
    ShapeDef shape;
    float mass = 0;
    bool kinematic = false;
    // Reports bodies entering, staying in and leaving it; nothing bounces off it.
    bool trigger = false;
    // Passes through everything and is seen only by triggers (wheel proxies).
    bool triggerOnly = false;

    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    glm::vec3 centerOfMass{0.0f};  // in the body's frame

    float friction = 0.6f;
    float restitution = 0;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    bool gravity = true;
    bool allowSleep = true;

    uint64_t userValue = 0;
    std::string tag;

    std::optional<std::string> validate() const;
};

}  // namespace tp
