#pragma once
#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// A garage stats panel: speed, acceleration and handling bars of one
// vehicle, from its tuning. The tuning of the model's vehicle controller wins
// over the panel's own when the model carries one.
class VehicleStats : public tp::Component {
public:
    struct Stats {
        float speed, acceleration, handling;  // 0 to 1
    };

    int tuning = 0;
    tp::Ref<tp::Object> vehicle;
    tp::Ref<tp::Image> speedBar;
    tp::Ref<tp::Image> accelerationBar;
    tp::Ref<tp::Image> handlingBar;

    // The bars of a tuning; tunings outside 0 to 9 read as the nearest one.
    static Stats statsFor(int tuning);
    int shownTuning() const;

    void onShown() override;

    static void describe(tp::TypeBuilder<VehicleStats>& t);
};

}  // namespace trailpark
