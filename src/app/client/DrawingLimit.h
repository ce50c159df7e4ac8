#pragma once
#include <cstdint>

#include <glm/vec2.hpp>

namespace tp::client {

// The largest frame the renderer draws: within what the driver can hold (its
// viewport, texture and renderbuffer sizes) and within a memory budget for
// the frame's buffers. A larger window or `screen` size draws at the limit,
// keeping its shape, and is scaled up onto the window; the game lays out and
// takes pointer positions at the drawn size.
struct DrawingLimit {
    // A 4K frame with every buffer the renderer may keep (multisampled colour
    // and depth, the plain pair, the scaled picture pair) fits with room.
    static constexpr std::uint64_t kBudgetBytes = 512ull * 1024 * 1024;
    static constexpr std::uint64_t kBytesPerPixel = 48;

    int maxSide = 16384;  // the smallest of the driver's limits
    std::uint64_t maxPixels = kBudgetBytes / kBytesPerPixel;

    // The driver's limits; needs a current GL context.
    static DrawingLimit ofDriver();
    // The size drawn for a wanted one: the same when within the limits, else
    // the largest of the same shape that is (never below 1 x 1).
    glm::ivec2 fit(int width, int height) const;
};

}  // namespace tp::client
