#pragma once
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// Lays the canvas on its object out at the screen's own resolution, one
// canvas unit a pixel, each time the object is shown.
class CanvasSetting : public tp::Component {
public:
    tp::Ref<tp::Canvas> _Canvas;

    void onShown() override;
    static void describe(tp::TypeBuilder<CanvasSetting>& t);
};

}  // namespace trailpark
