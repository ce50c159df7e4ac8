/*
 * Clamps before firing, so listeners get the stored value: with the default range, 1.7 is kept and
 * sent as 1. Setting an unchanged value still fires.
 */
#include "platform/Slider.h"

#include <algorithm>

namespace tp {

void Slider::setValueAndNotify(float v) {
    value = std::clamp(v, minValue, maxValue);
    onValueChanged.fire(Value(value));
}

void Slider::describe(TypeBuilder<Slider>& t) {
    t.base<Widget>()
        .field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace tp
