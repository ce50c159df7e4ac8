#pragma once
#include <optional>
#include <string>
#include <vector>

#include "scenario/Scenario.h"
#include "platform/Runtime.h"
#include "platform/TypeRegistry.h"

namespace tp::app {

// What every object and component answers to beyond its registered fields.
enum class BuiltIn { None, Position, Rotation, Active, Enabled, Playing, Time, Speed };

// A TARGET of the scenario language resolved to a place in memory:
// `Type` (its first live component) or `Type.field.field[3]`, through nested
// records and references to other components and objects.
struct FieldRef {
    Component* component = nullptr;  // the first live component of Type; null for a static field read without one
    const FieldType* type = nullptr; // a registered field; null for the component itself or a built-in
    void* address = nullptr;
    bool constant = false;
    BuiltIn builtIn = BuiltIn::None;
    Object* object = nullptr;        // a built-in's object (position, rotation, active)
    Component* owner = nullptr;      // a built-in's component (enabled, audio, body)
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

// The object a TARGET (the component's, or the one a field names) or a PATH
// names. `problem` says why there is none: malformed for an unknown type,
// field or path, failed for a target that names nothing live now.
struct ObjectLookup {
    Object* object = nullptr;
    bool malformed = false;
    std::string problem;
};
ObjectLookup objectNamed(Runtime& rt, const std::string& targetOrPath);

// What a target holds, as the language compares it: a scalar (number, bool,
// string) or numbers (a vector, a colour as r g b a, a rotation).
struct Reading {
    enum class Kind { Scalar, Vector, Colour, Rotation };
    Kind kind = Kind::Scalar;
    Value scalar;
    std::vector<float> numbers;
    Quat rotation{1, 0, 0, 0};
};
std::optional<Reading> readField(const FieldRef& ref);
std::string show(const Reading& r);

// A number, true / false or a quoted string, as the language writes them.
std::optional<Value> parseScalar(const ScenarioLine::Word& w);

// Compares a reading with the VALUE word of a check; nullopt when the word
// is not a value of the reading's kind (a malformed line), with why in `error`.
std::optional<bool> sameValue(const Reading& got, const ScenarioLine::Word& want, std::string& error);

// Writes the VALUE word into the target; false with why in `error`.
bool writeField(const FieldRef& ref, const ScenarioLine::Word& value, std::string& error);

}  // namespace tp::app
