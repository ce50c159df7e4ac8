#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

// A state machine in name only: the client animates by state name (walk,
// idle, spin); the game sets states and triggers.
class Animator : public Component {
public:
    std::string state = "Idle";
    float speed = 1;
    std::string lastTrigger;
    float stateTime = 0;

    void Play(std::string name) {
        state = std::move(name);
        stateTime = 0;
    }
    void SetTrigger(std::string name) { lastTrigger = std::move(name); }
    void onFrame() override;
    static void describe(TypeBuilder<Animator>& t);
};

}  // namespace tp
