/*
 * Turns RGBA pixels into PNG files, reads pictures back as RGBA, and picks unused names for
 * screenshots. Encoding goes to memory first, so the target file is not touched until a complete
 * PNG exists. Failures come back as values: a message from writing, an empty optional from reading
 * or decoding. Nothing is kept between calls.
 */
#include "app/client/PngFile.h"

#include <chrono>
#include <ctime>
#include <limits>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/InputFile.h"
#include "platform/WholeFile.h"

namespace tp::client {

std::optional<std::string> PngFile::write(const std::filesystem::path& file, int w, int h, const std::vector<uint8_t>& rgba) {
    // Widened to size_t before multiplying, so the product is not computed in int; 1920 by 1080
    // needs 8294400 bytes. A longer buffer is accepted.
    if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * size_t(h) * 4) return std::string("no picture to write");
    // Every pixel opaque: the alpha left by blending means nothing in a screenshot.
    std::vector<uint8_t> px = rgba;
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    std::string png;
    auto append = [](void* to, void* data, int n) { static_cast<std::string*>(to)->append(static_cast<char*>(data), size_t(n)); };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, px.data(), w * 4)) return "cannot write " + file.string();
    return WholeFile::write(file, png);
}

std::optional<PngFile::Image> PngFile::read(const std::filesystem::path& file) {
    std::string why;
    auto bytes = readWholeFile(file, FileKind::Picture, why);
    // The decoder takes its length as an int, so a larger file is refused before the cast below.
    if (!bytes || bytes->size() > size_t(std::numeric_limits<int>::max())) return std::nullopt;
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), int(bytes->size()),
                                                &img.width, &img.height, &channels, 4);
    if (!data) return std::nullopt;
    // The 4 passed to the decoder forces four bytes per pixel, so the length does not depend on
    // `channels`.
    img.rgba.assign(data, data + size_t(img.width) * img.height * 4);
    stbi_image_free(data);
    return img;
}

std::filesystem::path PngFile::freshName(const std::filesystem::path& dir) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path p = dir / (std::string("screenshot-") + stamp + ".png");
    // Any entry takes the name, a link too (a dangling one would be followed).
    auto taken = [](const std::filesystem::path& q) { return std::filesystem::exists(std::filesystem::symlink_status(q)); };
    for (int n = 2; taken(p); ++n) p = dir / (std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    return p;
}

}  // namespace tp::client
