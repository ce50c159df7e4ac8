#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

class AdsManager;

// Shows the medium rectangle while its object is shown.
class ShowMediumRectangle : public Component {
public:
    void onShown() override;
    void onHidden() override;

    static void describe(TypeBuilder<ShowMediumRectangle>& t);

private:
    Ref<AdsManager> AdsPosition;  // kept from the scene data's shape; never set or read
};

}  // namespace tp
