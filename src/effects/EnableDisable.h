#pragma once
#include "platform/Component.h"
#include "platform/EditorEvent.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// Raises scene-wired events when its object is shown and when it is hidden.
class EnableDisable : public tp::Component {
public:
    tp::EditorEvent On_Enable;
    tp::EditorEvent On_Disable;

    void onShown() override;
    void onHidden() override;

    static void describe(tp::TypeBuilder<EnableDisable>& t);
};

}  // namespace trailpark
