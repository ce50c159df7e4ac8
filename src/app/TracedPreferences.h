#pragma once
#include <filesystem>
#include <memory>

#include "platform/PreferencesStore.h"

namespace tp::app {

// A store that reports to a trace file what it holds when opened and every
// write around the call: "begin N ..." before it, "done N" once it returned.
// The crash test reads the trace after killing the game, so it knows which
// writes returned and must be in the store. Each line is one append write(2),
// which a killed process never leaves half done.
//   open PID / have KEY i|s VALUE ... / opened COUNT
//   begin N set KEY i|s VALUE / begin N delete KEY / done N
//   begin N batch COUNT, then COUNT lines "part N set ..." or "part N delete KEY", / done N
// Keys and strings are escaped: \\ \s (space) \n \r \t, and \e is the empty text.
class TracedPreferences : public PreferencesStore {
public:
    TracedPreferences(std::unique_ptr<PreferencesStore> inner, const std::filesystem::path& traceFile);
    ~TracedPreferences() override;
    TracedPreferences(const TracedPreferences&) = delete;
    TracedPreferences& operator=(const TracedPreferences&) = delete;

    int32_t getInt(std::string_view key, int32_t fallback = 0) override { return inner_->getInt(key, fallback); }
    void setInt(std::string_view key, int32_t value) override;
    std::string getString(std::string_view key, std::string_view fallback = {}) override {
        return inner_->getString(key, fallback);
    }
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override { return inner_->hasKey(key); }
    void deleteKey(std::string_view key) override;
    void flush() override { inner_->flush(); }
    void writeAll(std::span<const Write> writes) override;
    bool hasUnsavedWrites() const override { return inner_->hasUnsavedWrites(); }
    bool saveUnsaved() override { return inner_->saveUnsaved(); }
    std::optional<Value> read(std::string_view key) override { return inner_->read(key); }
    std::vector<std::string> keys() override { return inner_->keys(); }

    static std::string escape(std::string_view text);

private:
    void line(const std::string& text);

    std::unique_ptr<PreferencesStore> inner_;
    int fd_ = -1;
    long long seq_ = 0;
};

}  // namespace tp::app
