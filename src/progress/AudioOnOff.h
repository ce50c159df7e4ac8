#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// Silences every sound, music included, while its object is shown.
class AudioOnOff : public tp::Component {
public:
    void onShown() override;
    void onHidden() override;
    static void describe(tp::TypeBuilder<AudioOnOff>&) {}
};

}  // namespace trailpark
