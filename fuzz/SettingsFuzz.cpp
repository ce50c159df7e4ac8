// The settings file is read once at start-up and then by dotted key from
// everywhere: a broken file must leave the defaults, and no key or value may
// break a read.
#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace {

// Every key the real file has, plus keys that stress the dotted lookup.
std::vector<std::string> collectKeys() {
    std::vector<std::string> keys = {"", ".", "..", "ads.", ".ads", "ads..appId", "ads.appId.x", "0", "a.b.c.d.e.f"};
    std::ifstream in(std::string(TRAILPARK_SOURCE_DIR) + "/assets/settings.json");
    auto doc = nlohmann::json::parse(in, nullptr, false);
    std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                              const std::string& prefix) {
        if (!prefix.empty()) keys.push_back(prefix);
        if (!j.is_object()) return;
        for (auto& [k, v] : j.items()) walk(v, prefix.empty() ? k : prefix + "." + k);
    };
    walk(doc, "");
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tp::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> keys = collectKeys();
    tp::Settings settings;
    settings.loadText(std::string(reinterpret_cast<const char*>(data), size));
    for (auto& k : keys) {
        (void)settings.has(k);
        (void)settings.getString(k, "x");
        (void)settings.getInt(k, 7);
        (void)settings.getFloat(k, 0.5f);
        (void)settings.getBool(k, true);
        (void)settings.getStrings(k);
    }
    tp::Log::clear();
    return 0;
}
