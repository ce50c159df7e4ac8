#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tp {

// The game's settings file (assets/settings.json): ad unit ids, links,
// prices, rewards, loading times. Read by dotted key ("ads.appId"); a missing
// key or one of another type gives the fallback and one warning naming it.
class Settings {
public:
    Settings();
    ~Settings();

    std::optional<std::string> load(const std::filesystem::path& file);
    void loadText(const std::string& text);

    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    int getInt(const std::string& key, int fallback = 0) const;
    // A value outside lo..hi is refused with one warning naming the file and
    // the key, and reads as the fallback.
    int getInt(const std::string& key, int fallback, int lo, int hi) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    std::vector<std::string> getStrings(const std::string& key) const;
    bool has(const std::string& key) const;

private:
    const nlohmann::json* find(const std::string& key) const;
    void warnMissing(const std::string& key) const;
    void warnOnce(const std::string& message) const;
    std::unique_ptr<nlohmann::json> doc_;
    std::string file_ = "settings";
};

}  // namespace tp
