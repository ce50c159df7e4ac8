#pragma once
#include <cstdint>

namespace tp {

// The frame's clock readings, kept by the runtime and read by everyone.
struct TimeState {
    double time = 0;          // scaled seconds since start
    double realTime = 0;      // real seconds since start
    float deltaTime = 0;      // scaled
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace tp
