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
    // Draws `sourceTexture` (width x height, nearest filtering) into the bound
    // framebuffer with its edges smoothed.
    void apply(unsigned sourceTexture, int width, int height);

private:
    ShaderProgram shader_;
    unsigned vao_ = 0;
};

}  // namespace tp::client
