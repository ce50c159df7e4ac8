/*
 * Writes files whole and keeps the bytes of a failed write in memory, one entry per path, for
 * retry to attempt again. Both write and retry go through attempt, which returns an error, so an
 * empty optional means success. The landed callback is held along with its bytes.
 */
#include "platform/HeldFileWrites.h"

#include <system_error>
#include <vector>

#include "platform/Log.h"
#include "platform/WholeFile.h"

namespace tp {

std::optional<std::string> HeldFileWrites::attempt(const std::filesystem::path& file, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot make " + file.parent_path().string() + ": " + ec.message();
    return WholeFile::write(file, bytes);
}

std::optional<std::string> HeldFileWrites::write(const std::filesystem::path& file, std::string bytes, Landed landed) {
    if (refuseAll_) {
        if (landed) landed();
        return file.string() + ": not written, nothing is saved in this run";
    }
    auto error = attempt(file, bytes);
    if (!error) {
        // Older held bytes for this file must go, or a later retry would put them over the newer
        // content; their callback goes with them, unrun.
        held_.erase(file);
        if (landed) landed();
        return std::nullopt;
    }
    Log::warning(*error + "; it is kept and written as soon as there is room");
    held_[file] = Held{std::move(bytes), std::move(landed)};
    return error;
}

bool HeldFileWrites::retry() {
    for (auto it = held_.begin(); it != held_.end();) {
        if (attempt(it->first, it->second.bytes)) {
            ++it;
            continue;
        }
        Log::info(it->first.string() + " written after all");
        // Taken out first because erase destroys it, and run last so that the callback no longer
        // finds this entry held.
        Landed landed = std::move(it->second.landed);
        it = held_.erase(it);
        if (landed) landed();
    }
    return held_.empty();
}

std::vector<std::filesystem::path> HeldFileWrites::files() const {
    std::vector<std::filesystem::path> out;
    for (const auto& [file, held] : held_) out.push_back(file);
    return out;
}

}  // namespace tp
