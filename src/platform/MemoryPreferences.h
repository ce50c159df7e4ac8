/*
 * Implements the preferences store over a map in memory. Integers and strings share one set of
 * keys, so setting a key replaces its former value whatever its type. Writes take effect at once,
 * which leaves flush nothing to do.
 */
#pragma once
#include <map>

#include "platform/PreferencesStore.h"

namespace tp {

// A store that lives only as long as the process: tests and tools.
class MemoryPreferences : public PreferencesStore {
public:
    int32_t getInt(std::string_view key, int32_t fallback = 0) override;
    void setInt(std::string_view key, int32_t value) override;
    std::string getString(std::string_view key, std::string_view fallback = {}) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override;
    void deleteKey(std::string_view key) override;
    void flush() override {}
    void writeAll(std::span<const Write> writes) override;
    std::optional<Value> read(std::string_view key) override;
    std::vector<std::string> keys() override;

private:
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace tp
