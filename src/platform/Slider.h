#pragma once
#include "platform/EditorEvent.h"
#include "platform/Widget.h"

namespace tp {

class Slider : public Widget {
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    EditorEvent onValueChanged;

    // Sets the value (clamped) and raises the change event, as a drag does.
    void setValueAndNotify(float v);

    static void describe(TypeBuilder<Slider>& t);
};

}  // namespace tp
