#pragma once
#include "platform/TypeRegistry.h"

namespace tp {

enum class DailyRewardState : int {
    UNCLAIMED_AVAILABLE = 0,    // claimable now
    UNCLAIMED_UNAVAILABLE = 1,  // a later day
    CLAIMED = 2,
};

template <>
struct EnumNames<DailyRewardState> {
    static constexpr const char* names[] = {"UNCLAIMED_AVAILABLE", "UNCLAIMED_UNAVAILABLE", "CLAIMED"};
};

}  // namespace tp
