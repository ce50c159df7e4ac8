#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/PreferencesStore.h"

namespace tp {

// The writes of one event, gathered and then committed together. Reads see
// the writes gathered so far, so a rule can read, change and read again.
class PreferencesBatch {
public:
    explicit PreferencesBatch(PreferencesStore& store) : store_(store) {}

    int32_t getInt(std::string_view key, int32_t fallback = 0);
    void setInt(std::string_view key, int32_t value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);

    bool empty() const { return writes_.empty(); }
    const std::vector<PreferencesStore::Write>& writes() const { return writes_; }
    // One commit of everything gathered; the batch is empty again afterwards.
    void commit();

    PreferencesStore& store() { return store_; }

private:
    void put(std::string_view key, std::optional<PreferencesStore::Value> value);

    PreferencesStore& store_;
    std::vector<PreferencesStore::Write> writes_;
};

}  // namespace tp
