#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace tp::app {

// The desktop's folders for what the player keeps: screenshots go to the
// pictures folder named in user-dirs.dirs, the same answer `xdg-user-dir
// PICTURES` gives, read here without running a program.
class UserDirectories {
public:
    struct Environment {
        std::optional<std::string> home;            // HOME
        std::optional<std::string> configHome;      // XDG_CONFIG_HOME
        std::optional<std::string> picturesFromEnv;  // XDG_PICTURES_DIR
        std::optional<std::string> stateHome;        // XDG_STATE_HOME
    };
    static Environment fromProcess();

    // None when no pictures folder is set up, or when it is the home folder
    // itself (what user-dirs.dirs says for a folder the user turned off).
    static std::optional<std::filesystem::path> pictures(const Environment& env);
    // PICTURES/Trailpark, made if missing; the data directory when there is
    // no pictures folder or it cannot be made.
    static std::filesystem::path screenshots(const Environment& env, const std::filesystem::path& dataDir);
    // Where the analytics events go without a data folder: $XDG_STATE_HOME/
    // trailpark/events, else $HOME/.local/state/trailpark/events. Made by
    // whoever writes there, not here. Empty when neither is set.
    static std::filesystem::path events(const Environment& env);
};

}  // namespace tp::app
