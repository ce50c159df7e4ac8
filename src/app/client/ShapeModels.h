#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Shape.h"

namespace tp::client {

// The meshes the renderer keeps on the GPU; every drawn part is one of them.
enum class MeshKind { Box, Sphere, Cylinder, Cone, Plane, Torus, Rock, Count };

struct ModelPart {
    MeshKind mesh;
    glm::mat4 local;  // within the shape's own frame, size applied
    glm::vec3 color;
    float emissive = 0;
};

// How the primitives and the built-in models are made of parts. Every shape
// is centred on its object (plus the shape's offset) and fills its size box,
// like the primitives do: a Tree of size (2, 6, 2) stands 3 below and 3 above
// its pivot.
class ShapeModels {
public:
    struct Pose {
        float walkPhase = 0;  // radians; animals swing their legs while walking
        bool walking = false;
    };
    static void build(ShapeKind kind, const glm::vec3& size, const glm::vec3& color, const Pose& pose,
                      std::vector<ModelPart>& out);

    // A vehicle body by the controller's model name (jeep, pickup, buggy,
    // truck; anything else draws the jeep), about 2 x 1.5 x 4 m, centred.
    static void vehicleBody(const std::string& model, const glm::vec3& color, std::vector<ModelPart>& out);
    // Where the body puts its four wheels when the vehicle has no "Wheel"
    // children: front left, front right, rear left, rear right.
    static std::vector<glm::vec3> defaultWheelPositions(const std::string& model);
    static float wheelRadius(const std::string& model);
    // One wheel (tyre and hub) about its own centre, axle along x.
    static void wheel(float radius, float width, std::vector<ModelPart>& out);
};

}  // namespace tp::client
