#include "platform/terrain/PropScatter.h"

#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/terrain/Terrain.h"

namespace tp {

void PropScatter::onCreate() {
    Terrain* terrain = Terrain::find(runtime());
    if (!terrain) {
        Log::warning("PropScatter on " + object().path() + ": the scene has no terrain");
        return;
    }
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
    for (auto& p : terrain->heightfield().scatterProps(o)) {
        auto& obj = runtime().createObject(kind, &object());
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
        .state("placed", &PropScatter::placed);
}

}  // namespace tp
