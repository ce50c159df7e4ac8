/*
 * Works out how far labels and labelled buttons can be enlarged towards the wanted text scale
 * before they leave their panel or the window, or run into a neighbour. Nodes are grouped by
 * canvas and owner, and the tightest limit found in a group becomes the factor for all its growing
 * members. The result is keyed by object pointer, and an object missing from it has no growth.
 */
#include "input/TextGrowth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/Button.h"
#include "platform/Text.h"

namespace tp::app {

namespace {
bool grows(const UiLayout::Node& n) {
    if (!n.primary || n.widget->fillWidth || n.widget->fillHeight) return false;
    if (n.part == UiLayout::Part::Text) return !static_cast<const Text*>(n.widget)->text.empty();
    if (n.part == UiLayout::Part::ButtonBody) return !static_cast<const Button*>(n.widget)->label.empty();
    return false;
}

bool overlap(const ScreenRect& a, const ScreenRect& b, float slack) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > slack &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > slack;
}

// The largest growth about its centre that keeps r inside `within`.
float roomInside(const ScreenRect& r, const ScreenRect& within) {
    glm::vec2 c = r.centre(), half = r.size() * 0.5f;
    float f = 1e9f;
    // With the centre 50 from both edges and a half width of 20, the limit is 2.5. An axis of zero
    // size sets no limit.
    if (half.x > 0) f = std::min({f, (c.x - within.min.x) / half.x, (within.max.x - c.x) / half.x});
    if (half.y > 0) f = std::min({f, (c.y - within.min.y) / half.y, (within.max.y - c.y) / half.y});
    return f;
}

// The largest growth of r (about its centre) that keeps it apart from o, o
// growing by the same factor when it grows too.
float roomBeside(const ScreenRect& r, const ScreenRect& o, bool otherGrows) {
    // Being apart on one axis is enough, so the larger of the two limits counts. With centres 50
    // apart and half sizes of 20, the limit is 50 / 40 = 1.25 if both grow, or 30 / 20 = 1.5 if
    // only r does.
    glm::vec2 d = glm::abs(r.centre() - o.centre());
    glm::vec2 hr = r.size() * 0.5f, ho = o.size() * 0.5f;
    float best = 1;
    for (int axis = 0; axis < 2; ++axis) {
        float f = otherGrows ? d[axis] / std::max(hr[axis] + ho[axis], 1e-3f)
                             : (d[axis] - ho[axis]) / std::max(hr[axis], 1e-3f);
        best = std::max(best, f);
    }
    return best;
}
}  // namespace

std::unordered_map<const Object*, float> TextGrowth::factors(const UiLayout& layout, float textScale) {
    std::unordered_map<const Object*, float> out;
    if (textScale <= 1.001f) return out;
    const auto& nodes = layout.nodes();
    const float slack = 1.0f;
    float W = float(layout.width()), H = float(layout.height());
    // Items side by side: the primary nodes of one owner on one canvas.
    std::map<std::pair<int, int>, std::vector<int>> groups;
    for (int i = 0; i < int(nodes.size()); ++i)
        if (nodes[i].primary && !layout.coversWindow(nodes[i])) groups[{nodes[i].canvas, nodes[i].owner}].push_back(i);
    for (const auto& [key, members] : groups) {
        float f = textScale;
        bool any = false;
        for (int i : members) {
            const auto& n = nodes[i];
            if (!grows(n)) continue;
            any = true;
            if (key.second >= 0 && !layout.coversWindow(nodes[key.second])) {
                const ScreenRect& panel = nodes[key.second].rect;
                // A node already sticking out has a limit below 1 and is passed over, or it would
                // hold back its whole group.
                if (roomInside(n.rect, panel) >= 1 - 1e-3f) f = std::min(f, roomInside(n.rect, panel));
            }
            if (W > 0 && H > 0) {
                ScreenRect window{{0, 0}, {W, H}};
                if (roomInside(n.rect, window) >= 1 - 1e-3f) f = std::min(f, roomInside(n.rect, window));
            }
            for (int j : members) {
                // Items that already overlap, such as a label on its own button, don't limit each
                // other.
                if (j == i || overlap(n.rect, nodes[j].rect, slack)) continue;
                f = std::min(f, roomBeside(n.rect, nodes[j].rect, grows(nodes[j])));
            }
        }
        if (!any || f <= 1.001f) continue;
        // One factor for the group is what roomBeside assumes when both items grow.
        for (int i : members)
            if (grows(nodes[i])) out[nodes[i].object] = f;
    }
    return out;
}

}  // namespace tp::app
