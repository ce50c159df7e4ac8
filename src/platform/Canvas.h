/*
 * Holds a single drawing order, 0 by default, and registers it by name.
 */
#pragma once
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

class Canvas : public Component {
public:
    int drawOrder = 0;
    static void describe(TypeBuilder<Canvas>& t) { t.field("drawOrder", &Canvas::drawOrder); }
};

}  // namespace tp
