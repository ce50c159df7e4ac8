/*
 * Draws small pictures from ImGui draw-list shapes, with no image files. SpriteIcons::draw()
 * lowercases the sprite name, takes the first entry of kIcons whose name occurs in it, and calls
 * that entry's painter with a centre and radius fitted to the box. The painters keep no state and
 * place their shapes in units of the radius, so an icon scales with its box. Later shapes cover
 * earlier ones, so the order of calls inside a painter matters.
 */
#include "app/client/SpriteIcons.h"

#include <algorithm>
#include <cmath>

#include "platform/TextCase.h"

namespace tp::client {

namespace {
using Painter = void (*)(ImDrawList&, ImVec2 c, float r, ImU32 col);

// Maps icon units to pixels, y growing downwards: with centre (50, 50) and r 20, (0.5, -0.5)
// becomes (60, 40).
ImVec2 at(ImVec2 c, float r, float x, float y) { return ImVec2(c.x + x * r, c.y + y * r); }

void coin(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddCircleFilled(c, r, IM_COL32(200, 140, 20, 255), 32);
    // White counts as no tint and gives the gold face. Another colour replaces the face only; rim
    // and inner ring stay gold.
    l.AddCircleFilled(c, r * 0.82f, col == IM_COL32_WHITE ? IM_COL32(255, 205, 50, 255) : col, 32);
    l.AddCircle(c, r * 0.6f, IM_COL32(215, 150, 25, 255), 32, r * 0.1f);
}

// Ten points 36 degrees (0.6283) apart, starting straight up at -90 degrees, alternate between the
// outer radius and 0.45 of it.
void star(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    ImVec2 p[10];
    for (int i = 0; i < 10; ++i) {
        float a = -1.5708f + float(i) * 0.6283f;
        float rr = (i % 2 == 0) ? r : r * 0.45f;
        p[i] = ImVec2(c.x + std::cos(a) * rr, c.y + std::sin(a) * rr);
    }
    // The outline is concave, so it is filled tip by tip: each outer point makes two triangles
    // with the centre and its inner neighbours. For i = 0 those are p[1] and p[9], the latter from
    // (0 + 9) % 10.
    for (int i = 0; i < 10; i += 2) l.AddTriangleFilled(c, p[i], p[(i + 1) % 10], col), l.AddTriangleFilled(c, p[(i + 9) % 10], p[i], col);
}

void lock(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddRectFilled(at(c, r, -0.7f, -0.1f), at(c, r, 0.7f, 0.9f), col, r * 0.15f);
    // With y downwards, angles from pi to two pi run over the top, which gives the shackle.
    // PathStroke also empties the path, ready for the next shape.
    l.PathArcTo(at(c, r, 0, -0.1f), r * 0.45f, 3.1416f, 6.2832f, 16);
    l.PathStroke(col, 0, r * 0.2f);
    l.AddCircleFilled(at(c, r, 0, 0.35f), r * 0.14f, IM_COL32(0, 0, 0, 140));
}

void pause(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddRectFilled(at(c, r, -0.55f, -0.7f), at(c, r, -0.15f, 0.7f), col, r * 0.1f);
    l.AddRectFilled(at(c, r, 0.15f, -0.7f), at(c, r, 0.55f, 0.7f), col, r * 0.1f);
}

void play(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddTriangleFilled(at(c, r, -0.45f, -0.7f), at(c, r, 0.7f, 0), at(c, r, -0.45f, 0.7f), col);
}

void home(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddTriangleFilled(at(c, r, 0, -0.85f), at(c, r, 0.85f, -0.05f), at(c, r, -0.85f, -0.05f), col);
    l.AddRectFilled(at(c, r, -0.55f, -0.1f), at(c, r, 0.55f, 0.75f), col);
    // The door is a translucent black laid over the wall, so it shows with different tints.
    l.AddRectFilled(at(c, r, -0.15f, 0.25f), at(c, r, 0.15f, 0.75f), IM_COL32(0, 0, 0, 120));
}

// The arc covers 4.8 radians, about 275 degrees, and the gap leaves room for the arrowhead, which
// sits at the arc's first end, -0.6.
void restart(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.PathArcTo(c, r * 0.62f, -0.6f, 4.2f, 24);
    l.PathStroke(col, 0, r * 0.22f);
    ImVec2 tip = at(c, r, 0.62f * std::cos(-0.6f), 0.62f * std::sin(-0.6f));
    l.AddTriangleFilled(ImVec2(tip.x - r * 0.35f, tip.y - r * 0.05f), ImVec2(tip.x + r * 0.3f, tip.y - r * 0.2f),
                        ImVec2(tip.x + r * 0.05f, tip.y + r * 0.35f), col);
}

void settings(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 0.7854f;
        ImVec2 d(std::cos(a), std::sin(a));
        l.AddLine(ImVec2(c.x + d.x * r * 0.4f, c.y + d.y * r * 0.4f), ImVec2(c.x + d.x * r * 0.9f, c.y + d.y * r * 0.9f), col, r * 0.28f);
    }
    l.AddCircleFilled(c, r * 0.62f, col, 24);
    l.AddCircleFilled(c, r * 0.25f, IM_COL32(0, 0, 0, 140), 16);
}

// (dx, dy) must be a unit direction along the way the arrow points. side is that direction turned
// a quarter, so one formula serves all four arrows: for left, the tip is at x -0.8, the head's
// base at 0.2 and the shaft ends at 0.8.
void arrow(ImDrawList& l, ImVec2 c, float r, ImU32 col, float dx, float dy) {
    ImVec2 tip(c.x + dx * r * 0.8f, c.y + dy * r * 0.8f);
    ImVec2 base(c.x - dx * r * 0.2f, c.y - dy * r * 0.2f);
    ImVec2 side(-dy * r * 0.7f, dx * r * 0.7f);
    l.AddTriangleFilled(tip, ImVec2(base.x + side.x, base.y + side.y), ImVec2(base.x - side.x, base.y - side.y), col);
    l.AddLine(base, ImVec2(c.x - dx * r * 0.8f, c.y - dy * r * 0.8f), col, r * 0.35f);
}
void left(ImDrawList& l, ImVec2 c, float r, ImU32 col) { arrow(l, c, r, col, -1, 0); }
void right(ImDrawList& l, ImVec2 c, float r, ImU32 col) { arrow(l, c, r, col, 1, 0); }
void up(ImDrawList& l, ImVec2 c, float r, ImU32 col) { arrow(l, c, r, col, 0, -1); }
void down(ImDrawList& l, ImVec2 c, float r, ImU32 col) { arrow(l, c, r, col, 0, 1); }

void steering(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddCircle(c, r * 0.8f, col, 40, r * 0.18f);
    l.AddCircleFilled(c, r * 0.22f, col, 20);
    // One bar across and one spoke downwards, both meeting the hub.
    l.AddLine(at(c, r, -0.8f, 0), at(c, r, 0.8f, 0), col, r * 0.14f);
    l.AddLine(c, at(c, r, 0, 0.8f), col, r * 0.14f);
}

void pedal(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddRectFilled(at(c, r, -0.45f, -0.85f), at(c, r, 0.45f, 0.85f), col, r * 0.2f);
    // Four grooves, at heights -0.5, -0.17, 0.16 and 0.49.
    for (int i = 0; i < 4; ++i)
        l.AddLine(at(c, r, -0.3f, -0.5f + 0.33f * float(i)), at(c, r, 0.3f, -0.5f + 0.33f * float(i)), IM_COL32(0, 0, 0, 110), r * 0.08f);
}

void gift(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddRectFilled(at(c, r, -0.75f, -0.3f), at(c, r, 0.75f, 0.8f), col, r * 0.06f);
    l.AddRectFilled(at(c, r, -0.85f, -0.55f), at(c, r, 0.85f, -0.25f), col, r * 0.06f);
    // The ribbon and bow keep their own yellow whatever the tint, and come last so that they lie
    // over box and lid.
    ImU32 ribbon = IM_COL32(255, 210, 60, 255);
    l.AddRectFilled(at(c, r, -0.12f, -0.55f), at(c, r, 0.12f, 0.8f), ribbon);
    l.AddCircle(at(c, r, -0.25f, -0.7f), r * 0.2f, ribbon, 12, r * 0.1f);
    l.AddCircle(at(c, r, 0.25f, -0.7f), r * 0.2f, ribbon, 12, r * 0.1f);
}

void check(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    // An open line of three points: flags 0 leaves the last point unjoined to the first.
    ImVec2 pts[] = {at(c, r, -0.7f, 0.0f), at(c, r, -0.2f, 0.5f), at(c, r, 0.75f, -0.55f)};
    l.AddPolyline(pts, 3, col, 0, r * 0.25f);
}

void closeIcon(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddLine(at(c, r, -0.6f, -0.6f), at(c, r, 0.6f, 0.6f), col, r * 0.25f);
    l.AddLine(at(c, r, 0.6f, -0.6f), at(c, r, -0.6f, 0.6f), col, r * 0.25f);
}

void sound(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddRectFilled(at(c, r, -0.8f, -0.25f), at(c, r, -0.4f, 0.25f), col);
    // The cone has four corners, so it takes two triangles sharing a diagonal. It starts at -0.45,
    // inside the box that ends at -0.4, so no gap shows between them.
    l.AddTriangleFilled(at(c, r, -0.45f, -0.25f), at(c, r, 0.05f, -0.7f), at(c, r, 0.05f, 0.7f), col);
    l.AddTriangleFilled(at(c, r, -0.45f, -0.25f), at(c, r, 0.05f, 0.7f), at(c, r, -0.45f, 0.25f), col);
    // Both waves open to the right, 0.8 radians either side of angle 0, about the cone's wide end.
    l.PathArcTo(at(c, r, 0.05f, 0), r * 0.45f, -0.8f, 0.8f, 10);
    l.PathStroke(col, 0, r * 0.12f);
    l.PathArcTo(at(c, r, 0.05f, 0), r * 0.75f, -0.8f, 0.8f, 12);
    l.PathStroke(col, 0, r * 0.12f);
}

void music(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddCircleFilled(at(c, r, -0.4f, 0.55f), r * 0.25f, col, 16);
    l.AddCircleFilled(at(c, r, 0.45f, 0.4f), r * 0.25f, col, 16);
    // Each stem stands 0.22 right of its note head's centre, inside the head's radius of 0.25, so
    // the two join.
    l.AddLine(at(c, r, -0.18f, 0.55f), at(c, r, -0.18f, -0.7f), col, r * 0.12f);
    l.AddLine(at(c, r, 0.67f, 0.4f), at(c, r, 0.67f, -0.85f), col, r * 0.12f);
    l.AddLine(at(c, r, -0.18f, -0.7f), at(c, r, 0.67f, -0.85f), col, r * 0.22f);
}

void video(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    l.AddRectFilled(at(c, r, -0.85f, -0.55f), at(c, r, 0.85f, 0.55f), col, r * 0.2f);
    l.AddTriangleFilled(at(c, r, -0.25f, -0.3f), at(c, r, 0.35f, 0), at(c, r, -0.25f, 0.3f), IM_COL32(0, 0, 0, 150));
}

void cart(ImDrawList& l, ImVec2 c, float r, ImU32 col) {
    // One stroke draws the handle, the back, the floor, the front and the rim; its last point ends
    // close enough to the back for the line's width to close the basket.
    ImVec2 pts[] = {at(c, r, -0.9f, -0.6f), at(c, r, -0.6f, -0.6f), at(c, r, -0.35f, 0.35f), at(c, r, 0.65f, 0.35f), at(c, r, 0.85f, -0.35f), at(c, r, -0.5f, -0.35f)};
    l.AddPolyline(pts, 6, col, 0, r * 0.14f);
    l.AddCircleFilled(at(c, r, -0.25f, 0.65f), r * 0.14f, col);
    l.AddCircleFilled(at(c, r, 0.5f, 0.65f), r * 0.14f, col);
}

// The name must be in lower case, since it is searched for in a lowercased sprite name.
struct Entry {
    const char* name;
    Painter paint;
};
// Longer names first so "arrow_left" is not taken for "arrow".
const Entry kIcons[] = {
    {"steering", steering}, {"restart", restart}, {"settings", settings}, {"replay", restart}, {"retry", restart},
    {"pedal", pedal},       {"brake", pedal},     {"throttle", pedal},    {"accel", pedal},   {"wheel", steering},
    {"pause", pause},       {"play", play},       {"home", home},         {"coin", coin},     {"star", star},
    {"lock", lock},         {"gear", settings},   {"left", left},         {"right", right},   {"down", down},
    {"up", up},             {"gift", gift},       {"present", gift},      {"check", check},   {"tick", check},
    {"close", closeIcon},   {"sound", sound},     {"music", music},       {"video", video},
    {"cart", cart},         {"shop", cart},       {"store", cart},        {"gas", pedal},
};
}  // namespace

bool SpriteIcons::draw(ImDrawList& list, const std::string& sprite, ImVec2 min, ImVec2 max, ImU32 color) {
    std::string s = lowercase(sprite);
    // Table order decides between names that contain each other: restart contains star and replay
    // contains play, so each must stand before the shorter one. So "btn_replay" draws the restart
    // icon.
    for (const Entry& e : kIcons)
        if (s.find(e.name) != std::string::npos) {
            ImVec2 c((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
            // The shorter side sets the radius, so the icon keeps its shape: a 100 by 40 box gives
            // r 20, centred.
            float r = 0.5f * std::min(max.x - min.x, max.y - min.y);
            e.paint(list, c, r, color);
            return true;
        }
    return false;
}

}  // namespace tp::client
