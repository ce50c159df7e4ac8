#pragma once
#include <string>
#include <variant>

namespace tp {

// A scalar as scenes, button arguments and scenarios pass it around.
using Value = std::variant<std::monostate, int, float, bool, std::string>;

std::string toString(const Value& v);

}  // namespace tp
