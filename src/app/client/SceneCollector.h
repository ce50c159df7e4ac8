#pragma once
#include <vector>

#include "app/client/SceneView.h"

namespace tp {
class Runtime;
class Object;
class Terrain;
class VehicleFeedback;
struct VehicleTuning;
}  // namespace tp

namespace tp::client {

// Reads the 3D world out of the runtime for one frame: every shape and
// vehicle on a shown object, the active camera, quality settings. The game
// never calls the client; this is the only way the client sees the scene.
class SceneCollector {
public:
    void collect(Runtime& runtime, SceneView& view);
    // Off: no decals, no shadow patches, and the view says no clouds.
    void showFeel(bool on) { feel_ = on; }

private:
    void visit(const Object& object, const glm::mat4& parentWorld, SceneView& view, double time);
    void addShape(const Object& object, const glm::mat4& world, SceneView& view, double time);
    void addVehicle(const Object& object, const glm::mat4& world, SceneView& view);
    void addTerrain(const Object& object, SceneView& view);
    void blobShadow(const Object& object, const VehicleTuning& tuning, SceneView& view);
    void addMarks(const VehicleFeedback& feel, SceneView& view);
    void addTrailTracks(SceneView& view);
    void emit(const std::vector<ModelPart>& parts, const glm::mat4& world, float alpha, bool shadows, SceneView& view);
    // Small props between the camera and the vehicle in play are drawn see-through.
    void fadeBetween(Runtime& runtime, SceneView& view) const;

    struct Prop {
        size_t first, last;  // its items
        glm::vec3 centre;
        float radius;
    };
    std::vector<ModelPart> parts_;
    bool feel_ = true;
    const Terrain* terrain_ = nullptr;  // during a collect
    const void* tracksFor_ = nullptr;   // the ground the tracks were laid on
    std::vector<std::pair<glm::vec3, glm::vec3>> tracks_;
    std::vector<Prop> props_;
    int bestPriority_ = 0;
};

glm::mat4 localMatrix(const Object& object);

}  // namespace tp::client
