#pragma once
#include <optional>
#include <string>

#include "platform/Runtime.h"
#include "platform/TypeRegistry.h"

namespace tp::app {

// A TARGET of the scenario language resolved to a place in memory:
// `Type` (its first live component) or `Type.field.field[3]`, through nested
// records and references to other components.
struct FieldRef {
    Component* component = nullptr;  // the first live component of Type
    const FieldType* type = nullptr; // null when the target is the component itself
    void* address = nullptr;
    std::string text;                // the target as written
};

struct FieldLookup {
    std::optional<FieldRef> ref;
    std::string error;     // why it failed
    bool malformed = false; // unknown type or field: the scenario itself is wrong
};

FieldLookup resolveField(Runtime& rt, const std::string& target);

// Whether the first segment names a registered type (otherwise it is a path).
bool namesType(const std::string& target);

}  // namespace tp::app
