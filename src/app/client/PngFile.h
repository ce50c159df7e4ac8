#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tp::client {

// PNG files of frames (stb_image_write / stb_image from libstb).
class PngFile {
public:
    // RGBA rows from the top. Returns the error, if any.
    static std::optional<std::string> write(const std::filesystem::path& file, int width, int height,
                                            const std::vector<uint8_t>& rgba);
    struct Image {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    static std::optional<Image> read(const std::filesystem::path& file);
    // A name in `dir` that does not exist yet: screenshot-20240131-154501.png, -2, -3, ...
    static std::filesystem::path freshName(const std::filesystem::path& dir);
};

}  // namespace tp::client
