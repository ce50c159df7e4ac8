#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "platform/PreferencesStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tp {

// The preferences store on one SQLite file. Each write is its own committed
// transaction in a WAL journal with synchronous=NORMAL: a killed process loses
// no write that returned; a power cut may lose the last writes but leaves the
// file consistent (flush() makes them safe against that too). Failures at run
// time are logged with the key; nothing throws. A write that cannot be
// committed (a full disk) is kept in memory, read back from there and
// committed with the next write or saveUnsaved(). A stored value of the wrong
// type or out of range reads as the fallback, with one warning per key and run.
// Use from one thread. The file is held exclusively while open: a second open
// of it, from this process or another, fails until the first is closed.
class SqlitePreferences : public PreferencesStore {
public:
    // Opens or creates the store, creating the parent directory. A file that
    // is not one of our stores (not a database, damaged, or someone else's
    // database, our id on another layout, or a link to elsewhere) is moved
    // aside to "<file>.corrupt-<time>" and a fresh store starts. Null only
    // when no store can be opened at all (error logged, and handed in `why`).
    static std::unique_ptr<SqlitePreferences> open(const std::filesystem::path& file, std::string* why = nullptr);

    // Copies what a store holds into `into` without writing anything, for a
    // data folder that is read-only. False with `why` when it cannot be read.
    static bool readInto(const std::filesystem::path& file, PreferencesStore& into, std::string& why);

    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int32_t getInt(std::string_view key, int32_t fallback = 0) override;
    void setInt(std::string_view key, int32_t value) override;
    std::string getString(std::string_view key, std::string_view fallback = {}) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override;
    void deleteKey(std::string_view key) override;
    // Checkpoints the journal into the main file with a sync.
    void flush() override;
    // One transaction; a batch that cannot be committed is kept in memory as a
    // whole and goes to storage whole, with the next write or saveUnsaved().
    void writeAll(std::span<const Write> writes) override;
    std::optional<Value> read(std::string_view key) override;
    std::vector<std::string> keys() override;
    bool hasUnsavedWrites() const override { return !unsaved_.empty(); }
    bool saveUnsaved() override;

    const std::filesystem::path& path() const { return file_; }

private:
    struct Statements;

    SqlitePreferences(std::filesystem::path file, sqlite3* db, std::unique_ptr<Statements> statements);
    // Null with `unusable` set when the file is not a store we can use; null
    // with it empty when opening failed otherwise (logged). `db` stays open
    // on failure for the caller to close; it is taken over on success.
    static std::unique_ptr<SqlitePreferences> openOrMoveAside(const std::filesystem::path& file);
    static std::unique_ptr<SqlitePreferences> openFile(const std::filesystem::path& file, sqlite3*& db,
                                                       std::string& unusable);

    // A stored row, decoded; `problem` says what was wrong with it.
    struct Stored {
        bool found = false;
        std::optional<Value> value;
        std::string problem;
    };
    Stored lookup(std::string_view key);
    void reportRepair(std::string_view key, const std::string& found, const std::string& used);
    // One committed write (nullopt: delete); false when it failed.
    bool commit(std::string_view key, const std::optional<Value>& value, bool quiet);
    void put(std::string_view key, std::optional<Value> value);
    // The writes in one transaction, rolled back on any failure.
    bool commitAll(std::span<const Write> writes, bool quiet);
    void logError(std::string_view what, std::string_view key, int rc);

    std::filesystem::path file_;
    sqlite3* db_;
    std::unique_ptr<Statements> statements_;
    // Not yet committed, newest value per key (nullopt: deleted).
    std::map<std::string, std::optional<Value>, std::less<>> unsaved_;
    std::set<std::string, std::less<>> repaired_;  // keys already reported this run
};

}  // namespace tp
