#pragma once
#include <string>

#include "platform/PreferencesStore.h"

// The store keys of the extras. They sit beside the game's own progress keys
// and never share one with them.
namespace trailpark::extras {

inline constexpr int kLevelCount = 16;

// Best time of level n (1 to 16), in milliseconds from the end of the intro to parking.
inline std::string bestTimeKey(int level) { return "BestTime_Level" + std::to_string(level); }

inline constexpr const char* kGhostsKey = "Ghosts";                  // 0: no ghost; absent or 1: ghosts on
inline constexpr const char* kGraphicsKey = "GraphicsQuality";       // absent: the memory rule; 0 low; 1 high
inline constexpr const char* kFrameCounterKey = "FrameCounter";      // absent: as the level has it; 0 off; 1 on
inline constexpr const char* kLanguageKey = "Language";              // absent: the system's; else a language ("de", "pt_BR")
inline constexpr const char* kTextSizeKey = "TextSize";              // absent: 100; else 125 or 150 (percent)

inline constexpr const char* kFocusPauseKey = "FocusPause";          // absent or 1: a window losing the focus pauses play; 0 not
inline bool focusPauseOn(tp::PreferencesStore& prefs) { return prefs.getInt(kFocusPauseKey, 1) != 0; }

// A driving control's binding: "Controls_<action>_<slot>" holding a key or pad button name.
inline std::string bindingKey(const std::string& action, const std::string& slot) {
    return "Controls_" + action + "_" + slot;
}

}  // namespace trailpark::extras
