#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

enum class ShapeKind { Box, Sphere, Cylinder, Cone, Capsule, Plane, Coin, Tree, Rock, Flag, Present, Animal, Ring };
template <>
struct EnumNames<ShapeKind> {
    static constexpr const char* names[] = {"Box",  "Sphere", "Cylinder", "Cone",    "Capsule", "Plane", "Coin",
                                            "Tree", "Rock",   "Flag",     "Present", "Animal",  "Ring"};
};

// What the client draws for an object: a primitive or a small built-in model,
// sized and coloured. Pure data; the renderer reads it.
class Shape : public Component {
public:
    ShapeKind kind = ShapeKind::Box;
    Vec3 size{1.0f};
    Vec3 offset{0.0f};
    Color color{0.8f, 0.8f, 0.8f, 1};
    bool castShadows = true;
    float spin = 0;  // degrees per second about the up axis (coins)

    static void describe(TypeBuilder<Shape>& t) {
        t.field("kind", &Shape::kind)
            .field("size", &Shape::size)
            .field("offset", &Shape::offset)
            .field("color", &Shape::color)
            .field("castShadows", &Shape::castShadows)
            .field("spin", &Shape::spin);
    }
};

}  // namespace tp
