#pragma once
#include <string>

#include "platform/TypeRegistry.h"

namespace tp {

// One day of the calendar, filled in by the scene author.
struct Reward {
    static constexpr const char* kTypeName = "Reward";

    std::string unit;    // the reward's name, such as a currency word
    int reward = 0;      // 0 or less: the tile shows the name only
    std::string sprite;  // picture of the day tile

    static void describe(TypeBuilder<Reward>& t) {
        t.field("unit", &Reward::unit).field("reward", &Reward::reward).field("sprite", &Reward::sprite);
    }
};

}  // namespace tp
