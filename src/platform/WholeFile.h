#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tp {

// The one way the game writes a file that must be whole or not there at all
// (ghosts, screenshots, media). The bytes go to "<file>.new", created fresh so
// that a link or a FIFO planted under that name is never followed, then flushed
// to the disk and renamed over the file. On any failure the new file is removed
// and the message names the path; the old file, if any, stays as it was.
class WholeFile {
public:
    static std::optional<std::string> write(const std::filesystem::path& file, std::string_view bytes);
    static std::optional<std::string> write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

    // The name the bytes are written under before the rename.
    static std::filesystem::path pending(const std::filesystem::path& file);
};

}  // namespace tp
