#pragma once
#include <optional>
#include <string>

#include "app/client/ShaderProgram.h"

namespace tp::client {

// Smooths the stair-steps along edges of a finished picture in one pass: where
// the brightness around a pixel changes sharply, it blends along the edge.
// The smooth edges a software rasterizer can afford: multisampling shades
// every sample, this pass reads five pixels for each.
// Create and use with a current context; destroy before the context goes.
class EdgeFilter {
public:
    EdgeFilter() = default;
    ~EdgeFilter();
    EdgeFilter(const EdgeFilter&) = delete;
    EdgeFilter& operator=(const EdgeFilter&) = delete;

    std::optional<std::string> init();
    // Draws `sourceTexture` into the bound framebuffer of width x height,
    // with its edges smoothed when `edges` is set. A source of the same size
    // is read with nearest filtering; a smaller one (a lower render scale)
    // with linear filtering, scaled up on the way.
    void apply(unsigned sourceTexture, int width, int height, bool edges = true);

private:
    ShaderProgram shader_;
    ShaderProgram plain_;  // the scale-up alone
    unsigned vao_ = 0;
};

}  // namespace tp::client
