#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// Scrolls the water's texture with time: the offset grows without bound and
// the texture repeats.
class Watermovement : public tp::Component {
public:
    float scrollX = 0.5f;  // texture units per second
    float scrollY = 0.5f;
    // The main texture offset, in texture units. The platform has no material
    // of its own yet, so the offset is kept here for whatever draws the water.
    tp::Vec2 textureOffset{0.0f};

    void onFrame() override;
    static void describe(tp::TypeBuilder<Watermovement>& t);
};

}  // namespace trailpark
