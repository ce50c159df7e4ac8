/*
 * At each show, gives the CanvasFit found through the object's canvas the present screen size as
 * its reference; with no canvas or no fit, nothing is resized.
 */
#include "effects/CanvasSetting.h"

#include "platform/CanvasFit.h"
#include "platform/Object.h"
#include "platform/Runtime.h"
#include "platform/Services.h"

namespace trailpark {

void CanvasSetting::onShown() {
    auto* canvas = findComponent<tp::Canvas>();
    // A missing canvas also clears the reference left by an earlier show.
    _Canvas = canvas ? canvas->ref<tp::Canvas>() : tp::Ref<tp::Canvas>();
    if (!canvas) return;
    if (auto* scaler = canvas->findComponent<tp::CanvasFit>()) {
        const auto& sys = runtime().services().system();
        scaler->referenceSize = {float(sys.screenWidth), float(sys.screenHeight)};
    }
}

void CanvasSetting::describe(tp::TypeBuilder<CanvasSetting>& t) { t.state("_Canvas", &CanvasSetting::_Canvas); }

}  // namespace trailpark
