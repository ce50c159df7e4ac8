#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace tp {
class Component;
class ParticleEffect;
}

namespace tp::client {

struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec4 color;
    float size;
    float age = 0;
    float life = 1;
    float spin = 0;  // confetti flutters: its angle
    bool flutter = false;
    float gravity = 0;  // space units per second squared, along -up
    float drag = 0;     // share of the speed lost per second
    bool streak = false;  // rain draws as a line along its velocity
    float grow = 0;       // size gained per second (dust spreads as it rises)
};

// The particles of every playing effect, simulated on the CPU. One system
// works in one space: the world (metres, y up) or a canvas (pixels, y down),
// told by `unit` (space units per metre) and `up`.
class ParticleSystem {
public:
    struct Emitter {
        const ParticleEffect* effect;  // for this call only
        glm::vec3 position;
    };

    ParticleSystem(float unit, glm::vec3 up) : unit_(unit), up_(up) {}

    // Advances dt scaled seconds: spawns for each playing emitter, ages and
    // moves the rest. A zero dt (paused game) freezes everything.
    void update(const std::vector<Emitter>& emitters, float dt);
    const std::vector<Particle>& particles() const { return particles_; }
    void clear();

    static constexpr size_t kMaxPerEffect = 1500;
    static constexpr size_t kMaxTotal = 12000;

private:
    struct Source {
        std::weak_ptr<const Component> key;
        const Component* raw = nullptr;
        int plays = 0;
        float carry = 0;  // fractional particles owed
        size_t alive = 0;
        bool seen = false;
    };
    Source& sourceFor(const ParticleEffect& e);
    void spawn(const ParticleEffect& e, const glm::vec3& at, int count, bool burst);
    float rnd();
    glm::vec3 rndInSphere();

    float unit_;
    glm::vec3 up_;
    std::vector<Particle> particles_;
    std::vector<uint16_t> owner_;  // index into sources_ per particle
    std::vector<Source> sources_;
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace tp::client
