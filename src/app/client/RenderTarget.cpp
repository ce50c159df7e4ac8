/*
 * Owns the framebuffers a frame is drawn into and moves the finished pixels to the window or to
 * memory. A frame starts with ensure() and bindForDrawing(); resolve() then copies multisampled
 * pixels, while a filtered picture is left for the filter to draw. presentToWindow() and
 * readRgba() both read the plain buffer, so it must be filled before either is called. A GL name
 * of 0 means the buffer does not exist, and the binding code chooses by that.
 */
#include "app/client/RenderTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/client/GlApi.h"

namespace tp::client {

RenderTarget::~RenderTarget() { release(); }

// Zeroing the names afterwards makes a second call do nothing, and keeps bindForDrawing() from
// choosing a buffer that was deleted.
void RenderTarget::release() {
    unsigned fbos[] = {msFbo_, fbo_, pictureFbo_};
    unsigned rbs[] = {msColor_, msDepth_, color_, depth_, pictureDepth_};
    for (unsigned f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    for (unsigned r : rbs)
        if (r) glDeleteRenderbuffers(1, &r);
    if (pictureTexture_) glDeleteTextures(1, &pictureTexture_);
    msFbo_ = msColor_ = msDepth_ = fbo_ = color_ = depth_ = 0;
    pictureFbo_ = pictureTexture_ = pictureDepth_ = 0;
}

// The new names go straight into the members, so when a step fails, release() still finds what was
// made up to then. The plain buffer is built in every case, since both other paths end in it.
bool RenderTarget::build(int samples) {
    auto attach = [&](unsigned& fbo, unsigned& color, unsigned& depth, int s) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        if (s > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, width_, height_);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        if (s > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, width_, height_);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    bool ok = attach(fbo_, color_, depth_, 0);
    if (ok && samples > 0) ok = attach(msFbo_, msColor_, msDepth_, samples);
    if (ok && filtered_) {
        glGenFramebuffers(1, &pictureFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, pictureFbo_);
        glGenTextures(1, &pictureTexture_);
        glBindTexture(GL_TEXTURE_2D, pictureTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pictureWidth_, pictureHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Pixel for pixel the edge filter reads whole pixels; a smaller
        // picture is read between them as it is scaled up.
        GLint filter = pictureWidth_ == width_ && pictureHeight_ == height_ ? GL_NEAREST : GL_LINEAR;
        // Without mipmaps the default minifying filter would leave the texture incomplete, so it
        // must be set here.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureTexture_, 0);
        glGenRenderbuffers(1, &pictureDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, pictureDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, pictureWidth_, pictureHeight_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, pictureDepth_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

// The request is first brought into a form that can be built, then compared with what exists.
// Asking for 1920 by 1080 with 4 samples at scale 0.5 becomes filtered, 0 samples and a 960 by 540
// picture.
bool RenderTarget::ensure(int w, int h, int samples, bool filtered, float pictureScale) {
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    float scale = pictureScale < 0.25f ? 0.25f : pictureScale > 1.0f ? 1.0f : pictureScale;
    if (scale < 1.0f) {
        // A smaller picture reaches the window through the filter alone.
        filtered = true;
        samples = 0;
    }
    filtered = filtered && samples <= 0;  // one or the other
    int pw = filtered ? std::max(1, int(std::lround(float(w) * scale))) : w;
    int ph = filtered ? std::max(1, int(std::lround(float(h) * scale))) : h;
    // The stored size starts at 0 while w and h are at least 1, so the first call cannot match and
    // builds.
    if (w == width_ && h == height_ && samples == samples_ && filtered == filtered_ && pw == pictureWidth_ &&
        ph == pictureHeight_)
        return true;
    release();
    width_ = w;
    height_ = h;
    pictureWidth_ = pw;
    pictureHeight_ = ph;
    samples_ = samples;
    filtered_ = filtered;
    if (build(samples)) return true;
    // Second try with the plain buffer alone. filtered_ is cleared so that build() skips the
    // picture, and the picture size goes back to the full size.
    release();
    samples_ = 0;
    filtered_ = false;
    pictureWidth_ = w;
    pictureHeight_ = h;
    return build(0);
}

void RenderTarget::bindForDrawing() const {
    // ensure() gives up the filter when there are samples, so at most one of the first two exists.
    // The viewport follows the picture's size, so a scaled scene fills its texture exactly.
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : pictureFbo_ ? pictureFbo_ : fbo_);
    glViewport(0, 0, pictureWidth(), pictureHeight());
}

void RenderTarget::resolve(bool toWindow) const {
    if (!msFbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toWindow ? 0 : fbo_);
    // GL demands equal rectangles when the source is multisampled, so scaling is left to
    // presentToWindow(). Only colour is copied: what is drawn afterwards cannot test against the
    // scene's depth.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::bindResolvedForDrawing(bool window) const {
    glBindFramebuffer(GL_FRAMEBUFFER, window ? 0 : fbo_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::presentToWindow(int ww, int wh) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Pixel for pixel a nearest blit is a plain copy; a software driver filters a linear one.
    GLenum filter = ww == width_ && wh == height_ ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> RenderTarget::readRgba() const {
    std::vector<uint8_t> px(size_t(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // No padding between rows, which matches the width * height * 4 bytes reserved above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows start at the bottom; files and people start at the top.
    size_t row = size_t(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, while row 2 stays
    // where it is.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = px.data() + size_t(y) * row;
        uint8_t* b = px.data() + size_t(height_ - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return px;
}

}  // namespace tp::client
