#pragma once
#include <cstdint>
#include <vector>

namespace tp::client {

// Where a frame is drawn before it reaches the window or a file: a colour and
// depth framebuffer, multisampled when asked, with a plain one it resolves
// into for reading back. For the edge filter the scene is drawn into a
// texture instead, which the filter draws into the plain one. Needs a current
// GL context.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Recreates the buffers when the size or sample count changes; false if
    // the driver refuses them (then samples fall back to none). Below a scale
    // of 1 the scene's picture is that share of the size in each direction
    // (filtered, without samples), and the filter scales it up.
    bool ensure(int width, int height, int samples, bool filtered = false, float pictureScale = 1.0f);
    void bindForDrawing() const;
    // Multisampled pixels into the plain buffer (or onto the window); a no-op
    // without them. The edge filter's picture gets there through the filter,
    // which writes every pixel (a copy would make a software driver wait).
    void resolve(bool toWindow = false) const;
    // The scene's picture for the edge filter; 0 when not filtered.
    unsigned pictureTexture() const { return pictureTexture_; }
    int pictureWidth() const { return pictureTexture_ ? pictureWidth_ : width_; }
    int pictureHeight() const { return pictureTexture_ ? pictureHeight_ : height_; }
    bool scaled() const { return pictureTexture_ && (pictureWidth_ != width_ || pictureHeight_ != height_); }
    // The plain buffer (or the window), for what is drawn after the resolve.
    void bindResolvedForDrawing(bool window = false) const;
    // The resolved picture onto the default framebuffer (the window).
    void presentToWindow(int windowWidth, int windowHeight) const;
    // RGBA rows from the top, after resolve().
    std::vector<uint8_t> readRgba() const;

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    void release();
    bool build(int samples);
    unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    unsigned pictureFbo_ = 0, pictureTexture_ = 0, pictureDepth_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    bool filtered_ = false;
};

}  // namespace tp::client
