#include "effects/CanvasSetting.h"

#include "platform/CanvasScaler.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace trailpark {

void CanvasSetting::OnEnable() {
    auto* canvas = GetComponent<tp::Canvas>();
    _Canvas = canvas ? canvas->ref<tp::Canvas>() : tp::Ref<tp::Canvas>();
    if (!canvas) return;
    if (auto* scaler = canvas->GetComponent<tp::CanvasScaler>()) {
        const auto& sys = runtime().system();
        scaler->referenceResolution = {float(sys.screenWidth), float(sys.screenHeight)};
    }
}

void CanvasSetting::describe(tp::TypeBuilder<CanvasSetting>& t) { t.state("_Canvas", &CanvasSetting::_Canvas); }

}  // namespace trailpark
