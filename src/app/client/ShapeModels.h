#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Shape.h"

namespace tp::client {

// The meshes the renderer keeps on the GPU; every drawn part is one of them.
// A Tube is a cylinder without its ends, for where both are hidden (a trunk).
enum class MeshKind { Box, Sphere, Cylinder, Cone, Plane, Torus, Rock, Tube, Count };

struct ModelPart {
    MeshKind mesh;
    glm::mat4 local;  // within the shape's own frame, size applied
    glm::vec3 color;
    float emissive = 0;
    // A small part that is left out where parts take their coarsest mesh (it
    // still casts its shadow).
    bool detail = false;
};

// How the primitives and the built-in models are made of parts, within the
// shape's size box. Primitives, Coin, Present and Ring are centred on their
// object (plus the shape's offset); the models that stand on the ground
// (Tree, Rock, Flag, Animal) have their pivot at the middle of their base, so
// a tree placed at ground height grows up from it. A Coin is a disc facing
// forward (z) with size.z its thickness; a Ring stands upright like a gate,
// size.x wide and size.y tall.
class ShapeModels {
public:
    struct Pose {
        float walkPhase = 0;  // radians; animals swing their legs while walking
        bool walking = false;
    };
    static void build(ShapeKind kind, const glm::vec3& size, const glm::vec3& color, const Pose& pose,
                      std::vector<ModelPart>& out);

    // A vehicle body by the controller's model name (jeep, pickup, buggy,
    // truck; anything else draws the jeep) around the physics chassis box
    // (half extents, centred on the vehicle's origin).
    static void vehicleBody(const std::string& model, const glm::vec3& color, const glm::vec3& chassisHalf,
                            std::vector<ModelPart>& out);
    static bool standsOnBase(ShapeKind kind);
    // One wheel (tyre and hub) about its own centre, axle along x.
    static void wheel(float radius, float width, std::vector<ModelPart>& out);
};

}  // namespace tp::client
