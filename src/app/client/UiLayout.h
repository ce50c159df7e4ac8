#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace tp {
class Runtime;
class Object;
class Widget;
class ParticleEffect;
}  // namespace tp

namespace tp::client {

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
        float scale;  // pixels per canvas unit here, object scales included
    };
    struct Emitter {
        ParticleEffect* effect;
        glm::vec2 position;  // pixels
        float scale;
    };

    void build(Runtime& runtime, int screenWidth, int screenHeight);
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<Emitter>& emitters() const { return emitters_; }

    // The topmost widget that takes the pointer at p: a button or slider
    // (also through an image on the same object), or an image that blocks
    // what is under it. Null when the point reaches the world.
    const Node* hit(glm::vec2 p) const;

    // Pixels to canvas units of the reference canvas (1920x1080 scaled the
    // default way), y up: what the runtime's pointer state holds.
    static glm::vec2 toReferenceCanvas(glm::vec2 pixels, int screenWidth, int screenHeight);

private:
    struct Frame {
        glm::vec2 min, max;  // canvas units, y up
        glm::vec2 k;         // accumulated object scale
    };
    void visit(Object& object, const Frame& parent);
    ScreenRect toScreen(glm::vec2 min, glm::vec2 max) const;

    std::vector<Node> nodes_;
    std::vector<Emitter> emitters_;
    float canvasScale_ = 1;
    int height_ = 0;
};

}  // namespace tp::client
