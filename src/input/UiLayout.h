#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "sdk/ads/AdFormat.h"

namespace tp {
class Runtime;
class Object;
class Widget;
class ParticleEffect;
}  // namespace tp

namespace tp::app {

// A screen rect in pixels, origin top-left, y down.
struct ScreenRect {
    glm::vec2 min{0}, max{0};
    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Where every widget of every shown canvas lands on the screen this frame,
// in drawing order (canvases by sorting order, then the hierarchy, parents
// first). Raw pointers are valid until the runtime runs again.
class UiLayout {
public:
    enum class Part { ButtonBody, Image, Slider, Text, ButtonLabel };
    struct Node {
        Part part;
        Widget* widget;
        Object* object;
        ScreenRect rect;
        float scale;     // pixels per canvas unit here, object scales included
        int owner;       // the node of the nearest enclosing widget object, -1 at the canvas
        bool primary;    // the first node of its object: the object's own rect
        int canvas;      // which shown canvas, in drawing order
    };
    // A banner view as the window shows it (see AdPlacement).
    struct AdSpot {
        ads::AdFormat format;
        ScreenRect rect;
        bool shown;  // false: no free space for it at this window shape
    };
    struct Emitter {
        ParticleEffect* effect;
        glm::vec2 position;  // pixels
        float scale;
    };

    void build(Runtime& runtime, int screenWidth, int screenHeight);
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<Emitter>& emitters() const { return emitters_; }
    const std::vector<AdSpot>& adSpots() const { return ads_; }
    void setAdSpots(std::vector<AdSpot> spots) { ads_ = std::move(spots); }
    int width() const { return width_; }
    int height() const { return height_; }

    // Text is never drawn smaller than this, however small the window: the
    // canvas scale has a floor for text.
    static constexpr float kMinTextPixels = 12.0f;
    // The pixel size a Text or a button's label is drawn at.
    float textPixels(const Node& n) const;

    // The topmost full-screen layer that hides what is under it (a panel's
    // backdrop, a loading screen), or -1.
    int frontLayer() const;
    // What the player reads or presses in front of that layer: buttons,
    // sliders, text and pictures, each an object's own rect, inside the window.
    std::vector<int> controlsInFront() const;

    // The topmost widget that takes the pointer at p: a button or slider
    // (also through an image on the same object), or an image that blocks
    // what is under it. Null when the point reaches the world.
    const Node* hit(glm::vec2 p) const;

    // Pixels to canvas units of the reference canvas (1920x1080 scaled the
    // default way), y up: what the runtime's pointer state holds.
    static glm::vec2 toReferenceCanvas(glm::vec2 pixels, int screenWidth, int screenHeight);

    // What a player would see as broken in the layout just built, one line
    // each: a shown item cut by the window's edge (items wholly outside are
    // slid away and pass), two items placed on the same layer (the canvas or
    // a full-screen layer) that overlap without one holding the other, a
    // full-screen layer that leaves part
    // of the window uncovered, a banner view over a control in front. Paths
    // name the objects.
    std::vector<std::string> faults() const;
    // Whether the node covers the whole window (a full-screen layer).
    bool coversWindow(const Node& n) const;

private:
    struct Frame {
        glm::vec2 min, max;  // canvas units, y up
        glm::vec2 k;         // accumulated object scale
        int owner = -1;
        bool grown = false;  // an ancestor grew for the text size: its subtree grows with it
    };
    void visit(Object& object, const Frame& parent);
    void place(Runtime& runtime, int screenWidth, int screenHeight);
    ScreenRect toScreen(glm::vec2 min, glm::vec2 max) const;

    std::vector<Node> nodes_;
    std::vector<Emitter> emitters_;
    std::vector<AdSpot> ads_;
    float canvasScale_ = 1;
    int width_ = 0, height_ = 0;
    int canvas_ = 0;
    bool hideTouchDriving_ = false;
    std::unordered_map<const Object*, float> growth_;  // for the player's text size
};

}  // namespace tp::app

namespace tp::client {
using app::ScreenRect;
using app::UiLayout;
}  // namespace tp::client
