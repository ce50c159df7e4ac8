#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// Like VictoryDefeatSound, but the two flags are independent: with both set
// both sounds play, "Victory" first.
class FB_onEnable : public tp::Component {
public:
    bool victory = false;
    bool defeat = false;

    void onShown() override;
    static void describe(tp::TypeBuilder<FB_onEnable>& t);
};

}  // namespace trailpark
