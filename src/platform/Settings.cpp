/*
 * Holds one JSON object and answers typed lookups in it by dotted key. Both loaders parse into a
 * temporary and replace the document only when the result is an object, so a failed load leaves
 * the earlier values in use. The getters go through find, check the JSON type themselves, and on a
 * miss warn through warnOnce and return the fallback, or an empty list from getStrings.
 */
#include "platform/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/InputFile.h"
#include "platform/Log.h"

namespace tp {

using json = nlohmann::json;

Settings::Settings() : doc_(std::make_unique<json>(json::object())) {}
Settings::~Settings() = default;

std::optional<std::string> Settings::load(const std::filesystem::path& file) {
    std::string why;
    bool missing = false;
    auto text = readWholeFile(file, FileKind::Settings, why, &missing);
    if (!text) return missing ? file.string() + ": cannot read the settings file" : why;
    try {
        auto j = json::parse(*text);
        if (!j.is_object()) return file.string() + ": /: expected an object";
        *doc_ = std::move(j);
        file_ = file.string();
    } catch (const json::exception& e) {
        return file.string() + ": " + e.what();
    }
    return std::nullopt;
}

void Settings::loadText(const std::string& text) {
    try {
        auto j = json::parse(text);
        if (j.is_object()) *doc_ = std::move(j);
    } catch (const json::exception& e) {
        Log::error(std::string("settings: ") + e.what());
    }
}

// For "ads.appId" the first pass takes "ads" and moves start to 4; the second takes "appId" and
// returns its value. A step into something that isn't an object gives null. The pointer leads into
// doc_, so don't keep it across a load.
const json* Settings::find(const std::string& key) const {
    const json* cur = doc_.get();
    size_t start = 0;
    while (true) {
        size_t dot = key.find('.', start);
        std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!cur->is_object() || !cur->contains(part)) return nullptr;
        cur = &(*cur)[part];
        if (dot == std::string::npos) return cur;
        start = dot + 1;
    }
}

void Settings::warnMissing(const std::string& key) const {
    warnOnce("settings: no usable value for '" + key + "', using the default");
}

// The set is static, so all Settings objects share it, and the lock guards it between threads.
// Whole messages are compared: a range warning showing a different value for the same key is
// logged again.
void Settings::warnOnce(const std::string& message) const {
    static std::mutex m;
    static std::set<std::string> warned;
    std::lock_guard lock(m);
    if (warned.insert(message).second) Log::warning(message);
}

// A key holding null counts as present, and asking causes no warning.
bool Settings::has(const std::string& key) const { return find(key) != nullptr; }

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto* j = find(key);
    if (j && j->is_string()) return j->get<std::string>();
    warnMissing(key);
    return fallback;
}

int Settings::getInt(const std::string& key, int fallback) const {
    return getInt(key, fallback, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int Settings::getInt(const std::string& key, int fallback, int lo, int hi) const {
    auto* j = find(key);
    if (!j || !j->is_number_integer()) {
        warnMissing(key);
        return fallback;
    }
    // Read wide first: 3000000000 narrowed to an int would wrap round.
    bool huge = j->is_number_unsigned() && j->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max());
    // A value above the int64 maximum is never read as int64: 18446744073709551615 would come out
    // as -1 and might pass the range check.
    int64_t v = huge ? 0 : j->get<int64_t>();
    if (!huge && v >= lo && v <= hi) return int(v);
    warnOnce(file_ + ": '" + key + "' holds " + j->dump() + ", outside " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ": using " + std::to_string(fallback));
    return fallback;
}

float Settings::getFloat(const std::string& key, float fallback) const {
    auto* j = find(key);
    if (j && j->is_number()) {
        double d = j->get<double>();
        // Whole numbers get here too, so 3 reads as 3.0. 1e39 fits a double but not a float, whose
        // maximum is about 3.4e38, and converting it would be undefined.
        if (std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max())) return float(d);
        warnOnce(file_ + ": '" + key + "' holds " + j->dump() + ", beyond the range of a float: using the default");
        return fallback;
    }
    warnMissing(key);
    return fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto* j = find(key);
    if (j && j->is_boolean()) return j->get<bool>();
    warnMissing(key);
    return fallback;
}

std::vector<std::string> Settings::getStrings(const std::string& key) const {
    std::vector<std::string> out;
    auto* j = find(key);
    if (!j || !j->is_array()) {
        warnMissing(key);
        return out;
    }
    // Entries that aren't strings are skipped: ["a", 3, "b"] gives a and b.
    for (auto& e : *j)
        if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

}  // namespace tp
