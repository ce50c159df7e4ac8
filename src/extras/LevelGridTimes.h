#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// Writes each level's best time on its button in the level grid, on a label
// of its own under the button ("0:47"; empty without a record).
class LevelGridTimes : public tp::Component {
public:
    float fontSize = 30;

    void onFirstFrame() override;
    void Refresh();

    static constexpr const char* kLabelName = "BestTime";
    static void describe(tp::TypeBuilder<LevelGridTimes>& t);
};

}  // namespace trailpark
