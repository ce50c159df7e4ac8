#pragma once
#include <vector>

#include "app/client/SceneView.h"

namespace tp {
class Runtime;
class Object;
}  // namespace tp

namespace tp::client {

// Reads the 3D world out of the runtime for one frame: every shape and
// vehicle on a shown object, the active camera, quality settings. The game
// never calls the client; this is the only way the client sees the scene.
class SceneCollector {
public:
    void collect(Runtime& runtime, SceneView& view);

private:
    void visit(const Object& object, const glm::mat4& parentWorld, SceneView& view, double time);
    void addShape(const Object& object, const glm::mat4& world, SceneView& view, double time);
    void addVehicle(const Object& object, const glm::mat4& world, SceneView& view);
    void addTerrain(const Object& object, SceneView& view);
    void emit(const std::vector<ModelPart>& parts, const glm::mat4& world, float alpha, bool shadows, SceneView& view);
    // Small props between the camera and the vehicle in play are drawn see-through.
    void fadeBetween(Runtime& runtime, SceneView& view) const;

    struct Prop {
        size_t first, last;  // its items
        glm::vec3 centre;
        float radius;
    };
    std::vector<ModelPart> parts_;
    std::vector<Prop> props_;
    int bestPriority_ = 0;
};

glm::mat4 localMatrix(const Object& object);

}  // namespace tp::client
