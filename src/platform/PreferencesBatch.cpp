/*
 * Gathers preference writes in a vector that holds at most one entry per key, so a read can be
 * answered from it before the store is asked. commit hands the whole vector over in one writeAll
 * call.
 */
#include "platform/PreferencesBatch.h"

namespace tp {

int32_t PreferencesBatch::getInt(std::string_view key, int32_t fallback) {
    for (const auto& w : writes_)
        if (w.key == key) {
            // A gathered delete or string gives the fallback at once; asking the store here would
            // return the value this batch is about to replace.
            auto* v = w.value ? std::get_if<int32_t>(&*w.value) : nullptr;
            return v ? *v : fallback;
        }
    return store_.getInt(key, fallback);
}

void PreferencesBatch::put(std::string_view key, std::optional<PreferencesStore::Value> value) {
    for (auto& w : writes_)
        if (w.key == key) {
            w.value = std::move(value);
            return;
        }
    writes_.push_back({std::string(key), std::move(value)});
}

void PreferencesBatch::setInt(std::string_view key, int32_t value) { put(key, PreferencesStore::Value(value)); }

void PreferencesBatch::setString(std::string_view key, std::string_view value) {
    put(key, PreferencesStore::Value(std::string(value)));
}

void PreferencesBatch::deleteKey(std::string_view key) { put(key, std::nullopt); }

void PreferencesBatch::commit() {
    if (writes_.empty()) return;
    store_.writeAll(writes_);
    writes_.clear();
}

}  // namespace tp
