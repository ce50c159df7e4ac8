#pragma once
#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/VehicleSound.h"

namespace tp {

class AudioSource;
class ParticleEffect;
class Terrain;
class VehicleController;

// A stretch of tyre mark on the ground, left where a tyre slid.
struct TyreMark {
    Vec3 from{0.0f}, to{0.0f};
    float width = 0.3f;
    float strength = 1;  // 0 .. 1, how dark
    uint32_t serial = 0; // counts up; the oldest fade out first
};

// What the player feels of driving, read off the vehicle's controller every
// frame and fed back into nothing the physics sees: the engine, skid,
// rolling and knock sounds (VehicleSound) on the audio child, dust and
// splashes from the wheels, sparks and a camera shake on hard knocks, tyre
// marks where the tyres slide (a bounded ring), and the body leaning on its
// springs. VehicleController adds it to every vehicle.
class VehicleFeedback : public Component {
public:
    static constexpr size_t kMaxMarks = 600;

    // State, for the client and the camera:
    float bodyRoll = 0;   // degrees, positive leans to the right
    float bodyPitch = 0;  // degrees, positive lifts the nose
    float shake = 0;      // 0 .. 1, decays in a fraction of a second
    int surface = 0;      // Surface under the vehicle
    float lastImpact = 0; // m/s of the last knock that was heard

    const std::vector<TyreMark>& marks() const { return marks_; }
    uint32_t markSerial() const { return serial_; }
    const VehicleSound::Voices& voices() const { return voices_; }

    void onCreate() override;
    void onFrame() override;
    void onContact(const Collision& c) override;
    void onTriggerEntered(Collider& c) override;
    void onTriggerLeft(Collider& c) override;
    static void describe(TypeBuilder<VehicleFeedback>& t);

private:
    Surface surfaceAt(const Vec3& p);
    void sounds(const VehicleController& vc, float slip, Surface s, float dt);
    void dust(const VehicleController& vc, Surface s);
    void leaveMarks(const VehicleController& vc, float slide, Surface s);
    void lean(const VehicleController& vc, float dt);
    ParticleEffect* effect(Ref<ParticleEffect>& slot, const char* name, const char* kind);
    void addMark(const TyreMark& m);

    VehicleSound sound_;
    VehicleSound::Voices voices_;
    Ref<AudioSource> engine_, skid_, roll_, knock_;
    Ref<ParticleEffect> dust_, splash_, sparks_;
    Ref<Terrain> terrain_;
    bool lookedForTerrain_ = false;
    int fords_ = 0;  // wheels in a "Water" volume
    Surface rolling_ = Surface::Trail;
    std::vector<TyreMark> marks_;
    size_t nextMark_ = 0;
    uint32_t serial_ = 0;
    std::array<Vec3, 4> lastMark_{};
    std::array<bool, 4> marking_{};
    Vec3 lastVelocity_{0.0f};
    float rollSpeed_ = 0, pitchSpeed_ = 0;
};

}  // namespace tp
