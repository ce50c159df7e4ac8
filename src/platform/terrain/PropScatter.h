#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"
#include "platform/terrain/Heightfield.h"

namespace tp {

// Scatters trees or rocks over the course when created, off the road, off the
// pads and above the water, the same every time for a seed. Each prop is a
// child object with a Shape.
class PropScatter : public Component {
public:
    std::string kind = "Tree";  // a Shape kind: Tree, Rock, ...
    int count = 120;
    int seed = 7;
    float roadClearance = 4;
    float minSpacing = 6;
    float maxSlopeDegrees = 28;
    float minScale = 0.8f;
    float maxScale = 1.4f;
    Vec3 size{3, 8, 3};
    Color color{0.2f, 0.45f, 0.2f, 1};
    // Above 0: a ring of props this many metres inside the terrain's border,
    // one every minSpacing metres, in place of the scatter (`count` unused).
    float edgeInset = 0;

    int placed = 0;

    void onCreate() override;
    std::vector<Heightfield::Prop> edgeRing(const Heightfield& ground) const;
    static void describe(TypeBuilder<PropScatter>& t);
};

}  // namespace tp
