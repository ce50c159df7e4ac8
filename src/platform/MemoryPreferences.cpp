/*
 * Keeps preferences in one ordered map from key to a tagged value. The typed getters check which
 * kind is stored, while read hands back the value as it is. Single writes change the map in place;
 * writeAll applies its batch to a copy and swaps that in at the end.
 */
#include "platform/MemoryPreferences.h"

namespace tp {

int32_t MemoryPreferences::getInt(std::string_view key, int32_t fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A key last written as a string gives the fallback here: nothing is converted, so a stored
    // "5" does not read as 5.
    if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return fallback;
}

void MemoryPreferences::setInt(std::string_view key, int32_t value) { values_[std::string(key)] = value; }

std::string MemoryPreferences::getString(std::string_view key, std::string_view fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

void MemoryPreferences::setString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
}

void MemoryPreferences::writeAll(std::span<const Write> writes) {
    // Written into a copy, so a failure half way (out of memory) changes nothing.
    auto next = values_;
    for (const Write& w : writes) {
        // A write without a value deletes its key. Writes apply in order, so the last one for a
        // repeated key wins.
        if (w.value) next.insert_or_assign(w.key, *w.value);
        else next.erase(w.key);
    }
    values_.swap(next);
}

bool MemoryPreferences::hasKey(std::string_view key) { return values_.find(key) != values_.end(); }

void MemoryPreferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

std::optional<PreferencesStore::Value> MemoryPreferences::read(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> MemoryPreferences::keys() {
    std::vector<std::string> out;
    for (auto& [k, v] : values_) out.push_back(k);
    return out;
}

}  // namespace tp
