#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// On a result panel: plays "Victory" or else "Defeat" whenever it is shown.
class VictoryDefeatSound : public tp::Component {
public:
    bool victory = false;
    bool defeat = false;

    void onShown() override;
    static void describe(tp::TypeBuilder<VictoryDefeatSound>& t);
};

}  // namespace trailpark
