#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tp {
class Runtime;
}

namespace tp::client {

class GlWindow;
class FrameRenderer;

// Renders the runtime's current frame without a display (SDL's offscreen
// video driver) at the runtime's screen size, for the `screenshot` scenario
// command. Made on first use and kept: the GL context costs a lot to start.
class OffscreenCapture {
public:
    ~OffscreenCapture();
    static OffscreenCapture* shared(std::string& error);
    // Drops the shared capture (its window and context); the next use makes a new one.
    static void releaseShared();

    std::optional<std::string> capture(Runtime& runtime, const std::filesystem::path& file);
    FrameRenderer& renderer() { return *renderer_; }
    const std::string& rendererName() const;

private:
    OffscreenCapture() = default;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<FrameRenderer> renderer_;
};

}  // namespace tp::client
