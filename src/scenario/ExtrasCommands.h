#pragma once

namespace tp::app {

// Scenario commands for the extras: `turn-vehicle DEGREES`,
// `expect-near PATH|TARGET PATH|TARGET METRES`, `expect-range TARGET MIN MAX`
// and `data-file FILE "TEXT"`.
void registerExtrasCommands();

}  // namespace tp::app
