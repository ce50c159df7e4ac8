/*
 * Turns the object trees of the shown canvases into a flat list of widget rects in screen pixels,
 * then answers questions about that list. build() runs place(), which sorts the canvases and lets
 * visit() walk each tree, appending nodes in drawing order. The queries rest on that order: a
 * higher index lies in front, so hit() and frontLayer() search from the end and faults() compares
 * indices. Rects are worked out in canvas units with y up, and toScreen() flips them to pixels as
 * they are stored.
 */
#include "input/UiLayout.h"

#include <algorithm>

#include "input/AdPlacement.h"
#include "input/PlayerInput.h"
#include "input/TextGrowth.h"
#include "level/Manager.h"
#include "platform/Services.h"
#include "platform/TextCase.h"
#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/CanvasFit.h"
#include "platform/Object.h"
#include "platform/Image.h"
#include "platform/ParticleEffect.h"
#include "platform/Runtime.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace tp::app {

namespace {
// The on-screen wheel or arrows and the pedals: the level's steering objects
// and the buttons that drive while held (no click handler, a pedal's name).
bool touchDriveControl(const Object& o) {
    if (auto* m = trailpark::Manager::Instance.get())
        if (m->steering.get() == &o || m->leftright.get() == &o) return true;
    auto* b = o.findComponent<Button>();
    // A button with a click handler stays visible even when it bears a pedal's name.
    if (!b || b->onClick.hasCallbacks()) return false;
    std::string name = lowercase(o.name), sprite;
    if (auto* img = o.findComponent<Image>()) sprite = lowercase(img->sprite);
    // Whole names are compared, ignoring case: "Brake" matches, "BrakeLight" does not.
    for (const char* w : {"gas", "throttle", "accelerator", "brake"})
        if (name == w || sprite == w) return true;
    return false;
}

// Collects the outermost enabled canvases in hierarchy order. An object whose canvas is disabled
// does not end the search, so canvases further down are still found.
void findCanvases(Object& o, std::vector<std::pair<const Canvas*, Object*>>& out) {
    if (!o.shownInTree() || o.isTemplate) return;
    if (auto* c = o.findComponent<Canvas>(); c && c->enabled()) {
        out.push_back({c, &o});
        return;  // a canvas inside a canvas is part of its parent's tree
    }
    for (const auto& ch : o.children()) findCanvases(*ch, out);
}
}  // namespace

// Undoes the scale and the y flip. At scale 0.5 in a window 720 high, pixel (100, 620) becomes
// (200, 200).
glm::vec2 UiLayout::toReferenceCanvas(glm::vec2 px, int w, int h) {
    float s = CanvasFit{}.scaleFor(w, h);
    return {px.x / s, (float(h) - px.y) / s};
}

// The flip swaps the vertical ends, so max.y gives the top edge. At scale 0.5 and height 720,
// canvas y 100..200 becomes pixel y 620..670.
ScreenRect UiLayout::toScreen(glm::vec2 min, glm::vec2 max) const {
    return {{min.x * canvasScale_, float(height_) - max.y * canvasScale_},
            {max.x * canvasScale_, float(height_) - min.y * canvasScale_}};
}

void UiLayout::build(Runtime& runtime, int w, int h) {
    // The first pass must run without growth, because TextGrowth reads the room from a layout at
    // normal size.
    growth_.clear();
    place(runtime, w, h);
    // A larger text size: placed once at the normal size to see the room
    // each text has, then again with the texts grown into it.
    float k = runtime.services().system().textScale;
    // The small margin keeps a scale of about 1 from costing a second pass. Scales below 1 change
    // nothing here.
    if (k > 1.001f) {
        growth_ = TextGrowth::factors(*this, k);
        if (!growth_.empty()) place(runtime, w, h);
    }
}

// Rebuilds nodes, emitters and ad spots from nothing. The window size, canvas scale and canvas
// number are members that visit() and toScreen() read, so they must be set before the walk starts.
void UiLayout::place(Runtime& runtime, int w, int h) {
    nodes_.clear();
    emitters_.clear();
    auto* input = PlayerInput::of(runtime);
    hideTouchDriving_ = input && input->touchControlsHidden();
    height_ = h;
    width_ = w;
    canvas_ = 0;
    std::vector<std::pair<const Canvas*, Object*>> canvases;
    for (const auto& r : runtime.world().activeScene().roots) findCanvases(*r, canvases);
    for (const auto& r : runtime.world().persistentScene().roots) findCanvases(*r, canvases);
    // A stable sort keeps canvases of equal draw order as they were collected, those of the active
    // scene before those of the persistent one.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.first->drawOrder < b.first->drawOrder; });
    for (const auto& [canvas, object] : canvases) {
        auto* scaler = object->findComponent<CanvasFit>();
        canvasScale_ = scaler && scaler->enabled() ? scaler->scaleFor(w, h) : 1.0f;
        // The scale is a divisor on the next line, so zero or less falls back to 1.
        if (canvasScale_ <= 0) canvasScale_ = 1;
        // The root frame is the window in canvas units: 1280x720 at scale 0.5 gives 2560x1440.
        // Owner -1 marks widgets that no other widget encloses.
        Frame root{{0, 0}, {float(w) / canvasScale_, float(h) / canvasScale_}, {1, 1}, -1};
        for (const auto& ch : object->children()) visit(*ch, root);
        ++canvas_;
    }
    ads_.clear();
    // Runs last because the placement is handed this layout, which must already hold its nodes.
    if (auto* sdk = ads::AdsSdk::current()) ads_ = AdPlacement::place(*this, sdk->visibleBanners());
}

float UiLayout::textPixels(const Node& n) const {
    float px = 0;
    if (n.part == Part::Text) px = static_cast<const Text*>(n.widget)->fontSize * n.scale;
    // A label takes its size from the button's height, up to 64 units: at scale 1 a button 100 px
    // high gives 42 px, and one 200 px high gives 64 instead of 84.
    if (n.part == Part::ButtonLabel) px = std::min(n.rect.size().y * 0.42f, 64.0f * n.scale);
    return std::max(px, kMinTextPixels);
}

int UiLayout::frontLayer() const {
    for (int i = int(nodes_.size()) - 1; i >= 0; --i) {
        const auto& n = nodes_[i];
        if (n.part != Part::Image || !coversWindow(n)) continue;
        // An almost invisible image hides nothing, so the search goes on to the layers beneath it.
        if (static_cast<const Image*>(n.widget)->color.a >= 0.01f) return i;
    }
    return -1;
}

std::vector<int> UiLayout::controlsInFront() const {
    std::vector<int> out;
    const float slack = 1.0f;
    float W = float(width_), H = float(height_);
    // With no front layer the index is -1, so the scan starts at node 0.
    for (int i = frontLayer() + 1; i < int(nodes_.size()); ++i) {
        const Node& n = nodes_[i];
        const ScreenRect& r = n.rect;
        // Leaves out rects that lie outside the window or reach into it by no more than a pixel.
        if (r.max.x <= slack || r.max.y <= slack || r.min.x >= W - slack || r.min.y >= H - slack) continue;
        if (coversWindow(n)) continue;
        bool counts = false;
        switch (n.part) {
            case Part::ButtonBody:
            case Part::Slider: counts = true; break;
            case Part::Text: counts = !static_cast<const Text*>(n.widget)->text.empty(); break;
            case Part::Image: {
                auto* img = static_cast<const Image*>(n.widget);
                counts = !img->sprite.empty() && img->color.a >= 0.01f;
                break;
            }
            case Part::ButtonLabel: break;  // inside its button
        }
        if (counts) out.push_back(i);
    }
    return out;
}

// Works out the object's frame from its parent's, appends nodes for its widgets, then recurses
// with that frame. A hidden object ends the walk for its whole subtree.
void UiLayout::visit(Object& object, const Frame& parent) {
    if (!object.shownInTree()) return;
    if (hideTouchDriving_ && touchDriveControl(object)) return;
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
    self.grown = parent.grown;
    self.k = parent.k * ls;
    self.owner = parent.owner;
    auto rectOf = [&](const Widget& wd, Frame& f) {
        // Positions scale with the parent, while sizes also take the object's own scale. For a
        // parent 0..1920 wide at scale 1, anchor 0.5, offset 100 and size 200 give a centre of
        // 1060 and a span of 960..1160.
        glm::vec2 offset = (wd.pos + lp) * parent.k;
        glm::vec2 centre = parent.min + wd.anchor * psize + offset;
        glm::vec2 half = glm::abs(wd.size * self.k * 0.5f);
        f.min = centre - half;
        f.max = centre + half;
        // A filling widget takes the parent's edges on that axis, shifted by the offset, and its
        // own size is ignored there.
        if (wd.fillWidth) f.min.x = parent.min.x + offset.x, f.max.x = parent.max.x + offset.x;
        if (wd.fillHeight) f.min.y = parent.min.y + offset.y, f.max.y = parent.max.y + offset.y;
    };
    if (first) {
        rectOf(*first, self);
        // Growth is applied once per branch. Without the grown check, a listed object inside
        // another listed one would be enlarged twice.
        if (auto g = growth_.find(&object); g != growth_.end() && !parent.grown) {
            // Grows about the centre, so the object keeps its place: 960..1160 at factor 1.2
            // becomes 940..1180. The factor also goes into k, which carries it to font sizes and
            // children.
            glm::vec2 c = (self.min + self.max) * 0.5f;
            self.min = c + (self.min - c) * g->second;
            self.max = c + (self.max - c) * g->second;
            self.k *= g->second;
            self.grown = true;
        }
    } else {
        // A group without widgets scales the parent's rect and moves it by its own position. The
        // absolute value keeps min below max under a mirrored scale.
        glm::vec2 centre = (parent.min + parent.max) * 0.5f + lp * parent.k;
        glm::vec2 half = psize * 0.5f * ls;
        self.min = centre - glm::abs(half);
        self.max = centre + glm::abs(half);
    }

    auto* button = object.findComponent<Button>();
    bool hasButton = button && button->enabled();
    bool labelled = hasButton && !button->label.empty();
    int own = -1;
    // Appends one node. The first one added for the object sets own and is marked primary, and all
    // of them record the enclosing object's node as owner.
    auto add = [&](Part part, Widget& wd, const Frame* at = nullptr) {
        Frame f = self;
        if (at) f = *at;
        else if (&wd != first) rectOf(wd, f);
        if (own < 0) own = int(nodes_.size());
        nodes_.push_back({part, &wd, &object, toScreen(f.min, f.max), canvasScale_ * std::abs(self.k.y), parent.owner,
                          own == int(nodes_.size()), canvas_});
    };
    // A button with a label and a picture shows them side by side: the icon
    // on the left, the label in the rest, so neither covers the other.
    Frame iconAt = self, labelAt = self;
    if (labelled) {
        // For a button 100 units high the padding is 16 and the icon a square of 68, so the label
        // starts 84 units from the left edge.
        float h = self.max.y - self.min.y;
        float pad = h * 0.16f;
        float side = h - 2 * pad;
        iconAt.min = {self.min.x + pad, self.min.y + pad};
        iconAt.max = {self.min.x + pad + side, self.max.y - pad};
        labelAt.min.x = iconAt.max.x;
    }
    bool iconBeside = false;
    // The body goes in before the images, so it is the primary node even when an image comes first
    // among the components.
    if (hasButton) add(Part::ButtonBody, *button);
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get())) {
            // On a button the button is the graphic; the image only adds its picture.
            if (labelled && !img->sprite.empty()) {
                Frame icon = iconAt;
                // Never larger than the picture was drawn for.
                glm::vec2 want = glm::abs(img->size * self.k);
                // A picture lower than the slot gets a square of its own height, centred in it:
                // height 40 in a slot of 68 leaves 14 free above and below.
                if (want.y > 0 && want.y < icon.max.y - icon.min.y) {
                    glm::vec2 c0 = (icon.min + icon.max) * 0.5f;
                    icon.min = c0 - want.y * 0.5f;
                    icon.max = c0 + want.y * 0.5f;
                }
                add(Part::Image, *img, &icon);
                iconBeside = true;
            } else if (!hasButton || !img->sprite.empty()) {
                add(Part::Image, *img);
            }
        } else if (auto* sl = dynamic_cast<Slider*>(c.get())) {
            add(Part::Slider, *sl);
        }
    }
    // Text has a loop of its own so that it lands above the object's images and sliders, whatever
    // the component order.
    for (const auto& c : object.components())
        if (auto* tx = dynamic_cast<Text*>(c.get()); tx && tx->enabled()) add(Part::Text, *tx);
    if (labelled) add(Part::ButtonLabel, *button, iconBeside ? &labelAt : nullptr);
    if (auto* fx = object.findComponent<ParticleEffect>(); fx && fx->enabled()) {
        ScreenRect r = toScreen(self.min, self.max);
        emitters_.push_back({fx, r.centre(), canvasScale_ * std::abs(self.k.y)});
    }
    // Children are owned by this object's first node. A group that added none passes its parent's
    // owner on, so its children count as siblings of the widgets around it.
    if (own >= 0) self.owner = own;
    for (const auto& ch : object.children()) visit(*ch, self);
}

const UiLayout::Node* UiLayout::hit(glm::vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        if (!n.rect.contains(p)) continue;
        // Text lets the pointer through to whatever lies under it.
        if (n.part == Part::Text || n.part == Part::ButtonLabel) continue;
        if (n.part == Part::Image) {
            // An image on a button's object is part of that button.
            if (auto* b = n.object->findComponent<Button>(); b && b->enabled())
                for (const Node& m : nodes_)
                    if (m.widget == b && m.part == Part::ButtonBody) return &m;
            auto* img = static_cast<const Image*>(n.widget);
            // Tested after the button lookup, so an invisible picture on an enabled button still
            // presses it, while one elsewhere lets the pointer pass.
            if (img->color.a < 0.01f) continue;
        }
        return &n;
    }
    return nullptr;
}

bool UiLayout::coversWindow(const Node& n) const {
    const float slack = 1.0f;
    return n.rect.min.x <= slack && n.rect.min.y <= slack && n.rect.max.x >= float(width_) - slack &&
           n.rect.max.y >= float(height_) - slack;
}

// Gathers the messages in several passes. The first also fills items, the objects the last pass
// compares in pairs.
std::vector<std::string> UiLayout::faults() const {
    std::vector<std::string> out;
    const float slack = 1.0f;
    float W = float(width_), H = float(height_);
    auto outside = [&](const ScreenRect& r) {
        return r.max.x <= slack || r.max.y <= slack || r.min.x >= W - slack || r.min.y >= H - slack;
    };
    // A layer is drawn at the reference size or more; it must reach every edge.
    auto layerSized = [](const Node& n) {
        // Dividing by the scale gives canvas units again, so the test does not depend on the
        // window size: 960 px at scale 0.5 is 1920 units.
        glm::vec2 units = n.rect.size() / std::max(n.scale, 1e-6f);
        return n.part == Part::Image && units.x >= 1800 && units.y >= 1000;
    };
    std::vector<int> items;
    for (int i = 0; i < int(nodes_.size()); ++i) {
        const Node& n = nodes_[i];
        // One rect per object is enough, and items outside the window have slid away.
        if (!n.primary || outside(n.rect)) continue;
        if (layerSized(n)) {
            if (!coversWindow(n)) out.push_back(n.object->path() + " does not cover the window");
            continue;
        }
        if (coversWindow(n)) continue;
        const ScreenRect& r = n.rect;
        // A strip the window's width sliding in at an edge (the cinematic bars) is a letterbox.
        bool strip = n.part == Part::Image && r.min.x <= slack && r.max.x >= W - slack;
        if (!strip && (r.min.x < -slack || r.min.y < -slack || r.max.x > W + slack || r.max.y > H + slack))
            out.push_back(n.object->path() + " leaves the window");
        // Items inside an ordinary panel are left out, so the pair check compares those placed
        // directly on the canvas or on a full-screen layer.
        bool onLayer = n.owner < 0 || coversWindow(nodes_[n.owner]) || layerSized(nodes_[n.owner]);
        if (onLayer) items.push_back(i);
    }
    for (const Node& n : nodes_) {
        bool text = (n.part == Part::Text && !static_cast<const Text*>(n.widget)->text.empty()) ||
                    (n.part == Part::ButtonLabel && !static_cast<const Button*>(n.widget)->label.empty());
        if (text && !outside(n.rect) && textPixels(n) < kMinTextPixels - 0.01f)
            out.push_back(n.object->path() + " has text " + std::to_string(int(textPixels(n))) + " px high");
    }
    // A popup drawn over controls must hide them: through a see-through one
    // they read as part of it.
    auto controls = controlsInFront();
    for (int i = frontLayer() + 1; i < int(nodes_.size()); ++i) {
        const Node& pop = nodes_[i];
        if (pop.part != Part::Image || !pop.primary || coversWindow(pop)) continue;
        auto* img = static_cast<const Image*>(pop.widget);
        glm::vec2 units = pop.rect.size() / std::max(pop.scale, 1e-6f);
        // Nearly opaque images hide what is under them, and those under 300x200 units are too
        // small to count as a popup.
        if (img->color.a >= 0.99f || units.x < 300 || units.y < 200) continue;
        for (int j : controls) {
            // A control with a higher index is drawn over the popup, as its own buttons are, so
            // nothing shows through there.
            if (j >= i || nodes_[j].part == Part::Image) continue;
            const ScreenRect& r = nodes_[j].rect;
            if (r.min.x >= pop.rect.min.x && r.max.x <= pop.rect.max.x && r.min.y >= pop.rect.min.y && r.max.y <= pop.rect.max.y) {
                out.push_back(pop.object->path() + " lets " + nodes_[j].object->path() + " show through");
                break;
            }
        }
    }
    // What a later canvas draws must leave the buttons of the canvases under it free.
    for (int i : controls)
        for (int j : controls) {
            const Node& top = nodes_[i];
            const Node& under = nodes_[j];
            if (under.canvas >= top.canvas || (under.part != Part::ButtonBody && under.part != Part::Slider)) continue;
            // The overlap on an axis is the smaller end minus the larger start: 100..200 and
            // 150..300 share 50. Zero or less means they are apart, and a shared pixel is
            // tolerated.
            float ox = std::min(top.rect.max.x, under.rect.max.x) - std::max(top.rect.min.x, under.rect.min.x);
            float oy = std::min(top.rect.max.y, under.rect.max.y) - std::max(top.rect.min.y, under.rect.min.y);
            if (ox > slack && oy > slack) out.push_back(top.object->path() + " covers " + under.object->path());
        }
    for (const AdSpot& ad : ads_) {
        if (!ad.shown) continue;
        const char* what = ad.format == ads::AdFormat::MediumRectangle ? "the medium rectangle" : "the banner";
        for (int i : controlsInFront()) {
            const ScreenRect& r = nodes_[i].rect;
            float ox = std::min(r.max.x, ad.rect.max.x) - std::max(r.min.x, ad.rect.min.x);
            float oy = std::min(r.max.y, ad.rect.max.y) - std::max(r.min.y, ad.rect.min.y);
            if (ox > slack && oy > slack) out.push_back(std::string(what) + " covers " + nodes_[i].object->path());
        }
    }
    for (size_t a = 0; a < items.size(); ++a)
        for (size_t b = a + 1; b < items.size(); ++b) {
            const Node& x = nodes_[items[a]];
            const Node& y = nodes_[items[b]];
            // Different owners mean different layers, and canvases were already compared above.
            if (x.canvas != y.canvas || x.owner != y.owner) continue;
            float ox = std::min(x.rect.max.x, y.rect.max.x) - std::max(x.rect.min.x, y.rect.min.x);
            float oy = std::min(x.rect.max.y, y.rect.max.y) - std::max(x.rect.min.y, y.rect.min.y);
            // One inside the other is a frame and what it frames (a bar and its fill).
            auto inside = [&](const ScreenRect& a, const ScreenRect& b) {
                return a.min.x >= b.min.x - slack && a.min.y >= b.min.y - slack && a.max.x <= b.max.x + slack &&
                       a.max.y <= b.max.y + slack;
            };
            // A strip the window's width drawn first is a backdrop (the
            // cinematic bars under the HUD); drawn over it, it cuts it.
            bool backdrop = x.part == Part::Image && x.rect.min.x <= slack && x.rect.max.x >= W - slack;
            if (ox > slack && oy > slack && !inside(x.rect, y.rect) && !inside(y.rect, x.rect) && !backdrop)
                out.push_back(x.object->path() + " overlaps " + y.object->path());
        }
    return out;
}

}  // namespace tp::app
