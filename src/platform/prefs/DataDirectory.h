#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace tp {

// Where the game keeps its files on a desktop: the given override, else
// $XDG_DATA_HOME/trailpark, else $HOME/.local/share/trailpark. A game saved
// under $HOME/.local/share before XDG_DATA_HOME was set is still found there
// while the XDG place holds no saved game. Phone builds supply their own path as
// the override.
class DataDirectory {
public:
    // Creates the directory; a failure is logged and the path still returned,
    // so opening the store there reports the real cause.
    static std::filesystem::path resolve(std::optional<std::filesystem::path> override);
    // The same place without making it: for readers that must create nothing.
    static std::filesystem::path locate(std::optional<std::filesystem::path> override);
    // Why nothing can be written in `dir` (a read-only disk or folder, or a
    // store file that may not be written); none when writing works.
    static std::optional<std::string> readOnly(const std::filesystem::path& dir);
};

}  // namespace tp
