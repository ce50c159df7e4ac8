#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Logs one event when its panel is shown and another when it is hidden,
// through the analytics singleton when one is registered.
class FireBaseCall : public Component {
public:
    std::string PanelOpen;
    std::string PanelClose;

    void onShown() override;
    void onHidden() override;

    static void describe(TypeBuilder<FireBaseCall>& t);
};

}  // namespace tp
