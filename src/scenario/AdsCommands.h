#pragma once

namespace tp::app {

// The scenario commands of the simulated ads SDK: `ads FORMAT KEY=VALUE...`,
// `ad-dismiss`, `expect-ad FORMAT` and `expect-no-ad`. Call once before
// running scenarios.
void registerAdsCommands();

}  // namespace tp::app
