/*
 * Keeps one hidden window and renderer for the whole process and uses them to write the current
 * frame to a PNG. shared builds the pair on first use and stores it only once both work, so a
 * failed attempt is tried afresh on the next call. The pointer it returns is owned by the slot and
 * dangles after releaseShared.
 */
#include "app/client/OffscreenCapture.h"

#include "app/client/FrameRenderer.h"
#include "app/client/GlWindow.h"
#include "app/client/PngFile.h"
#include "platform/Runtime.h"
#include "platform/Services.h"

namespace tp::client {

namespace {
std::unique_ptr<OffscreenCapture>& slot() {
    static std::unique_ptr<OffscreenCapture> s;
    return s;
}
}  // namespace

OffscreenCapture::~OffscreenCapture() {
    // The renderer's GL objects belong to this context, so it must be current while they are
    // freed, and the window has to go last.
    if (window_) window_->makeCurrent();
    renderer_.reset();
    window_.reset();
}

OffscreenCapture* OffscreenCapture::shared(std::string& error) {
    auto& s = slot();
    if (s) return s.get();
    std::unique_ptr<OffscreenCapture> c(new OffscreenCapture());
    auto made = GlWindow::create(GlWindow::Mode::Offscreen, 64, 64);
    if (!made.window) {
        error = made.error;
        return nullptr;
    }
    c->window_ = std::move(made.window);
    c->renderer_ = std::make_unique<FrameRenderer>();
    if (auto e = c->renderer_->init(FrameRenderer::defaultFontsDir())) {
        error = *e;
        return nullptr;
    }
    // Screenshots show what the window would.
    c->renderer_->allowMultisampling(!FrameRenderer::softwareRenderer(c->window_->renderer()));
    s = std::move(c);
    return s.get();
}

void OffscreenCapture::releaseShared() { slot().reset(); }

const std::string& OffscreenCapture::rendererName() const { return window_->renderer(); }

std::optional<std::string> OffscreenCapture::capture(Runtime& rt, const std::filesystem::path& file) {
    // Another window's context may be current. This one stays current afterwards, so a caller that
    // draws elsewhere must switch back.
    window_->makeCurrent();
    int w = std::max(16, rt.services().system().screenWidth), h = std::max(16, rt.services().system().screenHeight);
    renderer_->render(rt, w, h, nullptr);
    return PngFile::write(file, renderer_->width(), renderer_->height(), renderer_->readPixels());
}

}  // namespace tp::client
