#pragma once
#include <string>
#include <variant>

#include "platform/Ref.h"

namespace tp {

class Object;

// A scalar as scenes, button arguments and scenarios pass it around; an
// object reference for methods that take a transform.
using Value = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;

std::string toString(const Value& v);

}  // namespace tp
