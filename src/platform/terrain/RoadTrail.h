#pragma once
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Spawns copies of a template along the road when created, as its children:
// from `from` to `to` metres (negative: from the end), every `spacing`
// metres, weaving `weave` metres left and right. Coin lines, cones, posts.
class RoadTrail : public Component {
public:
    Ref<Object> prefab;
    float from = 20;
    float to = -20;
    float spacing = 15;
    float lateral = 0;
    float weave = 0;
    float height = 1;

    int spawned = 0;

    void onCreate() override;
    std::optional<std::string> validate() const override;
    static void describe(TypeBuilder<RoadTrail>& t);
};

}  // namespace tp
