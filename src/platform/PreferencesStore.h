#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tp {

// The persistent map from string keys to 32-bit ints or strings. A key holds
// one type; reading it as the other type gives the default.
class PreferencesStore {
public:
    using Value = std::variant<int32_t, std::string>;

    virtual ~PreferencesStore() = default;

    virtual int32_t getInt(std::string_view key, int32_t fallback = 0) = 0;
    virtual void setInt(std::string_view key, int32_t value) = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = {}) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    // Every write already survives the process being killed; flush also makes
    // the writes so far survive a power cut, so callers use it at save points.
    virtual void flush() = 0;

    // One write of a batch: a value, or none to delete the key.
    struct Write {
        std::string key;
        std::optional<Value> value;
    };
    // The writes of one event as one commit: a kill, or a commit that fails,
    // leaves all of them in storage or none. A later write of a key wins.
    virtual void writeAll(std::span<const Write> writes) = 0;

    // Writes the store could not commit (a full disk) are kept in memory and
    // read back from there, so nothing earned is lost meanwhile; saveUnsaved()
    // commits them once there is room (false while it still cannot).
    virtual bool hasUnsavedWrites() const { return false; }
    virtual bool saveUnsaved() { return true; }

    // The stored value with its type, or none; for tests, scenarios and repair.
    virtual std::optional<Value> read(std::string_view key) = 0;
    virtual std::vector<std::string> keys() = 0;
};

}  // namespace tp
