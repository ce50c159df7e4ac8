#pragma once
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// Counts a percentage on a loading overlay, in physics time. It is not
// clamped: an overlay left up longer than planned counts on past 100.
class LoadingCounter : public tp::Component {
public:
    float loadingvalue = 0;    // run time
    float incrementvalue = 0;  // percentage points per second of physics time
    tp::Ref<tp::Text> loadingcounter;

    void onShown() override;
    void onFixedStep() override;

    static void describe(tp::TypeBuilder<LoadingCounter>& t);
};

}  // namespace trailpark
