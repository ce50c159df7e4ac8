#pragma once

namespace tp {

// Registers the daily reward components; the app calls it once at start-up.
void registerDailyRewardTypes();

}  // namespace tp
