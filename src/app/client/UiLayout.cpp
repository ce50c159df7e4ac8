/*
 * Flattens the widget trees of the active and persistent scenes into a list of screen rectangles
 * in paint order, which hit testing then reads from the back. Each canvas gets its scale, and its
 * children are visited depth first, with every object's frame derived from its parent's. Frames
 * are in canvas units with y upwards; conversion to pixels with y downwards happens as nodes are
 * stored. Node pointers handed out last until the next build, which clears the list.
 */
#include "app/client/UiLayout.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasFit.h"
#include "platform/Object.h"
#include "platform/Image.h"
#include "platform/ParticleEffect.h"
#include "platform/Runtime.h"
#include "platform/Slider.h"
#include "platform/Text.h"

namespace tp::client {

namespace {
void findCanvases(Object& o, std::vector<std::pair<const Canvas*, Object*>>& out) {
    // A hidden object or a template takes its whole subtree with it, but a disabled canvas does
    // not stop the search below it.
    if (!o.shownInTree() || o.isTemplate) return;
    if (auto* c = o.findComponent<Canvas>(); c && c->enabled()) {
        out.push_back({c, &o});
        return;  // a canvas inside a canvas is part of its parent's tree
    }
    for (const auto& ch : o.children()) findCanvases(*ch, out);
}
}  // namespace

glm::vec2 UiLayout::toReferenceCanvas(glm::vec2 px, int w, int h) {
    float s = CanvasFit{}.scaleFor(w, h);
    // Canvas y runs up from the bottom. With a scale of 2 and a height of 1000, pixel (200, 100)
    // becomes (100, 450).
    return {px.x / s, (float(h) - px.y) / s};
}

// Uses the scale of the canvas being built. The flip swaps the vertical ends, so max.y gives the
// top edge: with scale 2 and height 1000, y from 20 to 70 becomes 860 to 960.
ScreenRect UiLayout::toScreen(glm::vec2 min, glm::vec2 max) const {
    return {{min.x * canvasScale_, float(height_) - max.y * canvasScale_},
            {max.x * canvasScale_, float(height_) - min.y * canvasScale_}};
}

void UiLayout::build(Runtime& runtime, int w, int h) {
    nodes_.clear();
    emitters_.clear();
    height_ = h;
    std::vector<std::pair<const Canvas*, Object*>> canvases;
    for (const auto& r : runtime.activeScene().roots) findCanvases(*r, canvases);
    for (const auto& r : runtime.persistentScene().roots) findCanvases(*r, canvases);
    // The sort is stable, so canvases of equal drawOrder keep the order found, and persistent ones
    // come after those of the active scene.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first->drawOrder < b.first->drawOrder; });
    for (const auto& [canvas, object] : canvases) {
        auto* scaler = object->findComponent<CanvasFit>();
        canvasScale_ = scaler && scaler->enabled() ? scaler->scaleFor(w, h) : 1.0f;
        // The scale is divided by below, so zero or less falls back to 1.
        if (canvasScale_ <= 0) canvasScale_ = 1;
        Frame root{{0, 0}, {float(w) / canvasScale_, float(h) / canvasScale_}, {1, 1}};
        for (const auto& ch : object->children()) visit(*ch, root);
    }
}

void UiLayout::visit(Object& object, const Frame& parent) {
    if (!object.shownInTree()) return;
    const Transform& t = object.transform();
    glm::vec2 lp(t.localPosition.x, t.localPosition.y);
    glm::vec2 ls(t.localScale.x, t.localScale.y);
    glm::vec2 psize = parent.max - parent.min;

    // The object's own rect comes from its first widget; an object without one
    // groups its children in the parent's rect.
    Widget* first = nullptr;
    for (const auto& c : object.components())
        if (auto* wd = dynamic_cast<Widget*>(c.get()); wd && wd->enabled()) {
            first = wd;
            break;
        }
    Frame self;
    // Scale accumulates down the tree. An object's size uses its own scale, but its offset uses
    // the parent's, so scaling an object does not shift it.
    self.k = parent.k * ls;
    auto rectOf = [&](const Widget& wd, Frame& f) {
        // The anchor is a fraction of the parent's rect. In a parent from x = 0 to 400 at scale 1,
        // anchor 0.5 and pos 30 put the centre at 230, and a size of 100 spans 180 to 280.
        glm::vec2 centre = parent.min + wd.anchor * psize + (wd.pos + lp) * parent.k;
        glm::vec2 half = wd.size * self.k * 0.5f;
        // A negative scale would swap min and max; the absolute value keeps the rect the right way
        // round.
        f.min = centre - glm::abs(half);
        f.max = centre + glm::abs(half);
    };
    if (first) {
        rectOf(*first, self);
    } else {
        glm::vec2 centre = (parent.min + parent.max) * 0.5f + lp * parent.k;
        glm::vec2 half = psize * 0.5f * ls;
        self.min = centre - glm::abs(half);
        self.max = centre + glm::abs(half);
    }

    auto* button = object.findComponent<Button>();
    bool hasButton = button && button->enabled();
    auto add = [&](Part part, Widget& wd) {
        Frame f = self;
        // Further widgets on the object have their own anchor and size, measured against the same
        // parent rect.
        if (&wd != first) rectOf(wd, f);
        nodes_.push_back({part, &wd, &object, toScreen(f.min, f.max), canvasScale_ * std::abs(self.k.y)});
    };
    if (hasButton) add(Part::ButtonBody, *button);
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get())) {
            // On a button the button is the graphic; the image only adds its picture.
            if (!hasButton || !img->sprite.empty()) add(Part::Image, *img);
        } else if (auto* sl = dynamic_cast<Slider*>(c.get())) {
            add(Part::Slider, *sl);
        }
    }
    // Texts get a pass of their own so they lie above the object's images and sliders, whatever
    // the component order.
    for (const auto& c : object.components())
        if (auto* tx = dynamic_cast<Text*>(c.get()); tx && tx->enabled()) add(Part::Text, *tx);
    if (hasButton && !button->label.empty()) add(Part::ButtonLabel, *button);
    if (auto* fx = object.findComponent<ParticleEffect>(); fx && fx->enabled()) {
        ScreenRect r = toScreen(self.min, self.max);
        emitters_.push_back({fx, r.centre(), canvasScale_ * std::abs(self.k.y)});
    }
    // Children come after their parent's own nodes, so they are painted over it and hit before it.
    for (const auto& ch : object.children()) visit(*ch, self);
}

const UiLayout::Node* UiLayout::hit(glm::vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        if (!n.rect.contains(p)) continue;
        // Text lets the pointer through to what lies behind it.
        if (n.part == Part::Text || n.part == Part::ButtonLabel) continue;
        if (n.part == Part::Image) {
            // An image on a button's object is part of that button.
            if (auto* b = n.object->findComponent<Button>(); b && b->enabled())
                for (const Node& m : nodes_)
                    if (m.widget == b && m.part == Part::ButtonBody) return &m;
            auto* img = static_cast<const Image*>(n.widget);
            // An image that is all but transparent does not block what is behind it.
            if (img->color.a < 0.01f) continue;
        }
        return &n;
    }
    return nullptr;
}

}  // namespace tp::client
