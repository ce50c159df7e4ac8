#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/physics/BodyId.h"

namespace tp {

enum class TriggerPhase { Enter, Stay, Exit };

// A body's place in a trigger volume changed (or held, for Stay). The user
// values are copied in, so an Exit for a destroyed body still says whose it was.
struct TriggerEvent {
    TriggerPhase phase;
    BodyId trigger;
    BodyId other;
    uint64_t triggerUser;
    uint64_t otherUser;
};

// Two solid bodies touched for the first time since they were last apart;
// `a` is the lower id.
struct ContactEvent {
    BodyId a;
    BodyId b;
    uint64_t aUser;
    uint64_t bUser;
    glm::vec3 point;             // world, midway between the surfaces
    glm::vec3 normal;            // world, from b towards a
    glm::vec3 relativeVelocity;  // of a against b at the point, just before the touch
};

}  // namespace tp
