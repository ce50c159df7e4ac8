#pragma once
#include <cctype>
#include <string>
#include <string_view>

namespace tp {

// Sprite, button, state and file names are matched without regard to case:
// scene data writes "SteeringWheel", "pause" and "Walk" alike.
inline std::string lowercase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace tp
