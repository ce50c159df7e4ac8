#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tp {

// Whole-file writes that could not land yet (a full disk, a folder not
// writable for now), kept in memory and tried again, as the store does with
// its own writes, so that nothing made in this run is lost while there is no
// room. A later write to the same file takes the place of a held one.
class HeldFileWrites {
public:
    using Landed = std::function<void()>;

    // Writes `bytes` whole to `file` (making its folder); on failure keeps them,
    // warns once and returns the error. `landed` runs once the file is written,
    // now or at a later retry: what must not reach the disk before the file.
    std::optional<std::string> write(const std::filesystem::path& file, std::string bytes, Landed landed = {});
    // Nothing may be written in this run (a read-only data folder, already told
    // to the player): writes are dropped unheld and what waits on them runs.
    void refuseAll() { refuseAll_ = true; }
    // Tries every held write again; true when none is left.
    bool retry();
    bool empty() const { return held_.empty(); }
    // The files still held, for a message that names them.
    std::vector<std::filesystem::path> files() const;

private:
    struct Held {
        std::string bytes;
        Landed landed;
    };
    static std::optional<std::string> attempt(const std::filesystem::path& file, const std::string& bytes);
    std::map<std::filesystem::path, Held> held_;
    bool refuseAll_ = false;
};

}  // namespace tp
