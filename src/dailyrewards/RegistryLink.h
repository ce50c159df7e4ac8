#pragma once
#include <string_view>

#include "platform/Component.h"
#include "platform/Runtime.h"
#include "platform/Value.h"

namespace tp {

// The seam to components of folders this one must not include (the ads
// triggers, the main menu): they are found by registered type name at call
// time, and every lookup may come back empty, in which case the caller skips
// its step. Raw pointers returned here are for the duration of the call only.
class RegistryLink {
public:
    // The first component of that type, in scene order, that is enabled on a
    // shown object (a hidden trigger or menu is not registered). Null when
    // the type is unknown or none is shown.
    static Component* firstShown(Runtime& rt, std::string_view typeName);

    // Calls a registered method; false when the component's type has none by that name.
    static bool call(Component& target, std::string_view method, const Value& arg = {});

    // The component a registered component-reference field names; null when
    // there is no such field or it names nothing.
    static Component* componentField(Component& owner, std::string_view field);
};

}  // namespace tp
