#pragma once
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Base of the UI models: a rect in canvas units, placed at an anchor of the
// parent rect (0,0 bottom-left .. 1,1 top-right), offset by pos, centred.
// fillWidth / fillHeight span the parent rect on that axis instead (anchor
// and size ignored there), for layers that must cover the screen at any shape.
class Widget : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pos{0.0f};
    Vec2 size{200.0f, 60.0f};
    bool fillWidth = false;
    bool fillHeight = false;

    static void describe(TypeBuilder<Widget>& t) {
        t.field("anchor", &Widget::anchor)
            .field("pos", &Widget::pos)
            .field("size", &Widget::size)
            .field("fillWidth", &Widget::fillWidth)
            .field("fillHeight", &Widget::fillHeight);
    }
};

}  // namespace tp
