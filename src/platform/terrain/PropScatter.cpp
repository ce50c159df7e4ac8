/*
 * Turns a list of prop positions over the scene's terrain into child objects with a Shape.
 * onCreate runs the whole job: it finds the terrain, takes the list from the heightfield's scatter
 * or from edgeRing, and builds one object per entry. Both lists are in the terrain's own frame, so
 * onCreate adds the terrain's position to each entry.
 */
#include "platform/terrain/PropScatter.h"

#include <algorithm>

#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/World.h"
#include "platform/terrain/Terrain.h"

namespace tp {

void PropScatter::onCreate() {
    Terrain* terrain = Terrain::find(runtime());
    if (!terrain) {
        Log::warning("PropScatter on " + object().path() + ": the scene has no terrain");
        return;
    }
    // A kind that matches no ShapeKind name keeps Tree.
    ShapeKind shape = ShapeKind::Tree;
    for (size_t i = 0; i < std::size(EnumNames<ShapeKind>::names); ++i)
        if (kind == EnumNames<ShapeKind>::names[i]) shape = ShapeKind(i);
    Heightfield::ScatterOptions o;
    o.seed = uint32_t(seed);
    o.count = count;
    o.roadClearance = roadClearance;
    o.minSpacing = minSpacing;
    o.maxSlopeDegrees = maxSlopeDegrees;
    o.minScale = minScale;
    o.maxScale = maxScale;
    Vec3 origin = terrain->object().transform().position();
    const Heightfield& ground = terrain->heightfield();
    // Besides edgeInset, the ring uses only seed, minSpacing and the scale range; road clearance
    // and the slope limit do not apply to it.
    std::vector<Heightfield::Prop> props = edgeInset > 0 ? edgeRing(ground) : ground.scatterProps(o);
    for (auto& p : props) {
        auto& obj = runtime().world().createObject(kind, &object());
        obj.transform().setPosition(origin + p.position);
        obj.transform().setRotation(eulerDegrees(0, p.yawDegrees, 0));
        obj.transform().localScale = Vec3(p.scale);
        auto& s = obj.attach<Shape>();
        s.kind = shape;
        s.size = size;
        s.color = color;
        ++placed;
    }
}

// A fence line of props along the border, so the edge of a course reads as one.
std::vector<Heightfield::Prop> PropScatter::edgeRing(const Heightfield& ground) const {
    std::vector<Heightfield::Prop> out;
    const glm::vec2 lo = ground.samplePosition(0, 0) + glm::vec2(edgeInset);
    const glm::vec2 hi = ground.samplePosition(ground.samples() - 1, ground.samples() - 1) - glm::vec2(edgeInset);
    // At least one metre, so a zero or negative minSpacing cannot lead to a division by zero
    // below.
    const float step = std::max(minSpacing, 1.0f);
    // An inset that reaches the middle of the ground leaves no rectangle to walk, so the ring is
    // empty.
    if (hi.x <= lo.x || hi.y <= lo.y) return out;
    uint32_t state = uint32_t(seed) * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    // The first corner is repeated so that the fourth side closes the loop.
    const glm::vec2 corners[] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, lo};
    for (int side = 0; side < 4; ++side) {
        const glm::vec2 a = corners[side], b = corners[side + 1];
        // A 500 m side with 6 m spacing gets 83 slots of about 6.02 m, and each prop stands in the
        // first half of its slot. A side shorter than step gives 0 slots, so the loop that divides
        // by n is skipped.
        const int n = int(glm::length(b - a) / step);
        for (int i = 0; i < n; ++i) {
            glm::vec2 at = a + (b - a) * ((float(i) + 0.5f * next()) / float(n));
            float y = ground.heightAt(at.x, at.y);
            // Braced values are evaluated left to right, so yaw is drawn before scale. Adding or
            // reordering next() calls changes the ring that a given seed produces.
            out.push_back({glm::vec3(at.x, y, at.y), next() * 360.0f, minScale + (maxScale - minScale) * next()});
        }
    }
    return out;
}

void PropScatter::describe(TypeBuilder<PropScatter>& t) {
    t.field("kind", &PropScatter::kind)
        .field("count", &PropScatter::count)
        .field("seed", &PropScatter::seed)
        .field("roadClearance", &PropScatter::roadClearance)
        .field("minSpacing", &PropScatter::minSpacing)
        .field("maxSlopeDegrees", &PropScatter::maxSlopeDegrees)
        .field("minScale", &PropScatter::minScale)
        .field("maxScale", &PropScatter::maxScale)
        .field("size", &PropScatter::size)
        .field("color", &PropScatter::color)
        .field("edgeInset", &PropScatter::edgeInset)
        .state("placed", &PropScatter::placed);
}

}  // namespace tp
