#pragma once
#include <filesystem>
#include <string>

namespace tp {

// A fresh, empty directory under the system's temporary one, removed with all
// it holds when this goes. The path is empty when none could be made.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "trailpark");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tp
