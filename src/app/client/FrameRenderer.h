#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/client/DrawingLimit.h"
#include "app/client/EdgeFilter.h"
#include "app/client/ParticleSystem.h"
#include "app/client/RenderTarget.h"
#include "app/client/SceneCollector.h"
#include "app/client/SceneRenderer.h"
#include "app/client/UiFonts.h"
#include "input/UiLayout.h"
#include "app/client/UiRenderer.h"
#include "app/client/UiSolidFill.h"

struct ImGuiContext;

namespace tp {
class Runtime;
}

namespace tp::client {

class UiInput;

// Draws one whole frame of the game into its render target: the 3D scene,
// the canvases, the overlay, the ads on top. Window and screenshots share it.
// Create with a current GL context and keep that context current.
class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    std::optional<std::string> init(const std::string& fontsDir);

    // Reads the runtime and draws at width x height. `input` (may be null)
    // gives pressed looks and the ad presenter. Given the window's drawable
    // size, the frame goes straight onto the window when it is the frame's
    // size: a plain frame whole, a composed one its last passes (resolve or
    // edge filter, then the UI).
    void render(Runtime& runtime, int width, int height, const UiInput* input,
                std::optional<glm::ivec2> windowSize = std::nullopt);
    // Onto the window, unless the frame is there already.
    void presentToWindow(int windowWidth, int windowHeight) const {
        if (!onWindow_) target_.presentToWindow(windowWidth, windowHeight);
    }
    // The last frame as RGBA rows from the top (put together again off the
    // window if it went there).
    std::vector<uint8_t> readPixels();
    int width() const { return target_.width(); }
    // The size a frame wanted at width x height is drawn at (see DrawingLimit).
    glm::ivec2 drawingSize(int width, int height) const { return limit_.fit(width, height); }
    int height() const { return target_.height(); }

    const SceneRenderer& sceneRenderer() const { return scene_; }

    // A message in the notice strip until `until` on the runtime's clock.
    void tell(std::string message, double until) {
        notice_ = std::move(message);
        noticeUntil_ = until;
    }
    const std::string& notice() const { return notice_; }

    // Multisampling by the quality level: none below 2, 2x at 2 and 3, 4x above.
    static int samplesFor(int qualityLevel);
    // A software rasterizer pays for every sample; the window turns it off
    // there, and the levels that would have it get the edge filter instead.
    void allowMultisampling(bool on) { multisampling_ = on; }
    bool edgeFiltered() const { return target_.pictureTexture() != 0 && edges_; }

    // How much picture the window can afford (its picture budget): the 3D
    // scene's share of the frame's size in each direction, and how many of
    // the quality steps below are taken, in this order (measured in
    // BM_PictureLadder, the one that saves most for what it costs the eye
    // first): no edge filter; hard shadows and coarse meshes sooner; no
    // shadows. The UI is drawn at the full size whatever the choice.
    // Screenshots and tests draw the whole picture.
    static constexpr int kPictureSteps = 3;
    void choosePicture(float renderScale, int step) {
        pictureScale_ = renderScale;
        pictureStep_ = step;
    }
    int pictureWidth() const { return target_.pictureWidth(); }
    int pictureHeight() const { return target_.pictureHeight(); }
    // On by default: the UI's plain fills skip ImGui's texture read (the same pixels).
    void plainFills(bool on) { ui_->useSolidFills(on ? &solidFill_ : nullptr); }
    static bool softwareRenderer(const std::string& glRenderer);
    // On by default; off draws without the clouds, ground decals and shadow
    // patches (the benchmark's picture as it was before them).
    void showFeel(bool on) { collector_.showFeel(on); }

    static std::string defaultFontsDir();

private:
    void stepParticles(Runtime& runtime);
    // The view as the picture budget's quality steps would have it.
    void plainer(SceneView& view) const;
    // The picture and the UI into the plain buffer, or onto the window.
    void compose(bool onWindow);
    void drawUiParticles(struct ImDrawList& list) const;

    ImGuiContext* imgui_ = nullptr;
    bool backendReady_ = false;
    UiFonts fonts_;
    std::unique_ptr<UiRenderer> ui_;
    UiSolidFill solidFill_;
    SceneCollector collector_;
    SceneView view_;
    SceneRenderer scene_;
    EdgeFilter edgeFilter_;
    UiLayout layout_;
    RenderTarget target_;
    DrawingLimit limit_;
    std::string notice_;
    double noticeUntil_ = 0;
    ParticleSystem worldParticles_{1.0f, glm::vec3(0, 1, 0)};
    ParticleSystem uiParticles_{100.0f, glm::vec3(0, -1, 0)};
    uint64_t particleFrame_ = 0;
    bool multisampling_ = true;
    float pictureScale_ = 1.0f;
    int pictureStep_ = 0;
    bool edges_ = false;  // the picture passes through the edge filter
    bool onWindow_ = false;  // the last frame went straight onto the window
    bool plainOnWindow_ = false;  // all of it: readPixels draws its view again
};

}  // namespace tp::client
