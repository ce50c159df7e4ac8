/*
 * Keeps named integers and strings in a single SQLite table and holds on to them in memory while
 * the disk refuses writes. Opening inspects the file before changing it: a new or intact store is
 * configured and gets its statements prepared, while a damaged or foreign one is renamed aside and
 * replaced by a fresh one. Reads consult the map of unsaved writes before the table, so a value
 * whose commit failed is still the one callers get. While that map holds anything, later writes
 * join it, and the whole map is retried as one transaction on further writes, on flush and on
 * destruction. A separate read-only path copies a file's values into another store.
 */
#include "platform/prefs/SqlitePreferences.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/Log.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Marks a file as ours, so we never adopt another program's database.
constexpr int kApplicationId = 0x54507266;  // "TPrf"
// Outlasts a brief lock. A running game keeps its lock for the connection's life, so there the
// wait runs out and openFile reports the store as in use.
constexpr int kBusyTimeoutMs = 1000;
// These numbers are what the type column holds on disk. The write statements further down spell
// them out as 0 and 1, so the two places must agree, and changing them would make existing rows
// unreadable.
constexpr int kTypeInt = 0;
constexpr int kTypeString = 1;

// SQLite keeps this text as given, so it is also what an intact store's
// schema holds.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT)";
// Every object of an intact store, as "type name table sql;" rows by type and
// name: the table and its key index, nothing else. A view, a trigger or an
// index planted in the file would change what our writes do.
const std::string kExpectedSchema =
    std::string("index sqlite_autoindex_prefs_1 prefs ;table prefs prefs ") + kCreateTable + ";";

std::string quoted(std::string_view key) { return "'" + std::string(key) + "'"; }

// A null pointer would bind SQL NULL, so empty text binds as "".
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() ? text.data() : "";
    // SQLITE_STATIC means SQLite keeps the pointer and copies nothing, so the text must outlive
    // the step. Callers hold a StatementUse, which drops the binding before they return.
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    // The text is asked for before its length, because fetching it may convert the cell and change
    // the byte count. Using that count also keeps text with zero bytes inside whole.
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int n = sqlite3_column_bytes(stmt, column);
    // SQL NULL comes out as empty text here, so a caller that must tell the two apart checks the
    // column's type first.
    return p ? std::string(p, size_t(n)) : std::string();
}

// Resets a statement when the call that used it ends, so no statement stays
// open (holding a read snapshot) or keeps pointers to the caller's strings.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        // A reset leaves bindings in place, so they need this call of their own; otherwise the
        // long-lived statement would keep pointing at a string that is gone.
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

// Owns the handle until opening has succeeded, so every early return closes it. openFile fills
// `db` through a reference and sets it back to null when the finished store takes the handle over.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() {
        if (db) sqlite3_close_v2(db);
    }
    sqlite3* release() { return std::exchange(db, nullptr); }
};

// Decides what happens to the file: Fresh gets a schema, Ours is used as it is, NotUsable is moved
// aside. Failed means the contents are not to blame, such as a locked file, so the file stays
// where it is.
enum class Verdict { Fresh, Ours, NotUsable, Failed };

// `reason` is empty for Fresh and Ours.
struct Inspection {
    Verdict verdict;
    std::string reason;
};

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, which is SQLITE_CORRUPT.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a query and hands each row to `row`; returns the final result code.
template <class RowFn>
int query(sqlite3* db, const char* sql, RowFn&& row) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // Entered with the OK of a successful prepare and kept going by each row; DONE or an error
    // ends it. A failed prepare skips the loop, and finalizing the null statement it leaves does
    // nothing.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) row(stmt);
    }
    sqlite3_finalize(stmt);
    // DONE becomes OK, so callers have one success code to test.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Call it straight after the failing query: the message is that of the connection's latest call,
// and another call in between would replace it.
Inspection failure(sqlite3* db, int rc) {
    std::string reason = sqlite3_errmsg(db);
    return {isDamage(rc) ? Verdict::NotUsable : Verdict::Failed, reason};
}

// Reads only: a file that turns out not to be ours must leave here unchanged.
Inspection inspect(sqlite3* db) {
    // Opening a file does not read it, so this is the first query to touch its contents; a file
    // that is no database, or one that is locked, shows up here.
    int objects = 0;
    int rc = query(db, "SELECT count(*) FROM sqlite_master", [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) return failure(db, rc);

    int applicationId = 0;
    rc = query(db, "PRAGMA application_id", [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) return failure(db, rc);
    // Both must be zero. A database with no tables but with some other program's id is not fresh,
    // and one with our id but no table falls through to the layout check and is refused there.
    if (objects == 0 && applicationId == 0) return {Verdict::Fresh, {}};
    if (applicationId != kApplicationId) return {Verdict::NotUsable, "another program's database"};

    // The key index was made by SQLite itself and has NULL as its SQL, which columnText turns into
    // empty text; that is why its expected entry has nothing between the last space and the
    // semicolon.
    std::string schema;
    rc = query(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", [&](sqlite3_stmt* s) {
        schema += columnText(s, 0) + " " + columnText(s, 1) + " " + columnText(s, 2) + " " + columnText(s, 3) + ";";
    });
    if (rc != SQLITE_OK) return failure(db, rc);
    if (schema != kExpectedSchema) return {Verdict::NotUsable, "unexpected table layout"};

    // An intact database answers with the single row "ok", a damaged one with a row per problem,
    // of which the first is enough for the log. It comes last because it goes through the whole
    // file.
    std::string check;
    rc = query(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (check.empty()) check = columnText(s, 0);
    });
    if (rc != SQLITE_OK) return failure(db, rc);
    if (check != "ok") return {Verdict::NotUsable, "integrity check: " + check};
    return {Verdict::Ours, {}};
}

// UTC, and without colons or spaces so that it fits in a file name. It counts whole seconds, so
// two calls can give the same text; asideName sorts that out.
std::string timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    // Appends to the name itself, where `/=` would add a path component: "prefs.sqlite" and "-wal"
    // give "prefs.sqlite-wal", the name SQLite looks for.
    out += suffix;
    return out;
}

// The journal files travel with the database so the copy stays readable and
// a stale journal can never be replayed into the fresh store.
constexpr std::string_view kCompanions[] = {"-wal", "-journal"};

// Finds a name for the moved store that neither a database nor one of its journals has taken, so
// the renames do not land on an earlier copy. The first try has no number, then come "-2", "-3"
// and so on.
fs::path asideName(const fs::path& file) {
    const fs::path base = withSuffix(file, ".corrupt-" + timestamp());
    for (int n = 1;; ++n) {
        fs::path candidate = n == 1 ? base : withSuffix(base, "-" + std::to_string(n));
        std::error_code ec;
        bool taken = fs::exists(candidate, ec);
        for (auto companion : kCompanions) taken = taken || fs::exists(withSuffix(candidate, companion), ec);
        if (!taken) return candidate;
    }
}

// Where open() hands its caller the reason it failed, beside the log.
thread_local std::string* openFailure = nullptr;

// Every failure that ends an open goes through here, so the log and the caller get the same words.
// Outside open() the pointer is null and the text is only logged.
void openFailed(const std::string& text) {
    Log::error(text);
    if (openFailure) *openFailure = text;
}

std::optional<fs::path> moveAside(const fs::path& file) {
    fs::path aside = asideName(file);
    std::error_code ec;
    // A link is moved, never what it points to; a journal may be there alone.
    if (fs::exists(fs::symlink_status(file, ec))) fs::rename(file, aside, ec);
    if (ec) {
        openFailed("Preferences store " + file.string() + " is not usable and could not be moved to " +
                   aside.string() + ": " + ec.message());
        return std::nullopt;
    }
    // Only after the database itself has moved: had its rename failed, the return above leaves the
    // journals beside the file they belong to. They take the new name plus their own suffix, which
    // is how SQLite finds them for the copy.
    for (auto companion : kCompanions) {
        fs::path from = withSuffix(file, companion);
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, withSuffix(aside, companion), ec);
    }
    fs::remove(withSuffix(file, "-shm"), ec);  // an index of the journal, rebuilt on open
    return aside;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Whatever the file holds, its schema runs none of its own code in our
// connection: no triggers, no views, no functions from the schema.
void harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

// The store and its journals are our files in our folder: one that is a
// link could make our writes land anywhere.
std::optional<fs::path> linkedFile(const fs::path& file) {
    std::error_code ec;
    for (std::string_view suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path p = withSuffix(file, suffix);
        // symlink_status looks at the link and not at its target, so a link that points to nothing
        // is caught too, where a plain exists() would call it missing.
        if (fs::is_symlink(fs::symlink_status(p, ec))) return p;
    }
    return std::nullopt;
}

// A stored cell as a log line shows it (text cut short, unprintable bytes as '?').
std::string describeCell(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL: return "NULL";
        case SQLITE_INTEGER: return "the integer " + std::to_string(sqlite3_column_int64(stmt, column));
        case SQLITE_FLOAT: {
            // The fixed words take 16 characters and %g at most 13, as in -1.23457e+308, so 40
            // leaves room to spare.
            char text[40];
            std::snprintf(text, sizeof text, "the real number %g", sqlite3_column_double(stmt, column));
            return text;
        }
        case SQLITE_TEXT: {
            std::string t = columnText(stmt, column);
            // Counted in bytes: a text of 41 shows its first 40 and "...", one of exactly 40 is
            // shown whole.
            bool cut = t.size() > 40;
            if (cut) t.resize(40);
            // A line break in the stored text would otherwise split the log line. Without the
            // cast, bytes from 0x80 up would be negative where char is signed, and all non-ASCII
            // text would turn into '?'.
            for (char& c : t)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
            return "the text '" + t + (cut ? "...'" : "'");
        }
        default: return "a blob of " + std::to_string(sqlite3_column_bytes(stmt, column)) + " bytes";
    }
}

// Table and application id go in as one transaction. A crash between the two would otherwise leave
// a table without our id, which inspect() would take for another program's database at the next
// start.
int createSchema(sqlite3* db) {
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    rc = exec(db, kCreateTable);
    if (rc == SQLITE_OK) rc = exec(db, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    if (rc == SQLITE_OK) return exec(db, "COMMIT");
    exec(db, "ROLLBACK");
    return rc;
}

// Runs only once inspect() has accepted the file, and is the first step that may change it. A
// failure here leaves the file in place, since its contents were found good.
bool configure(sqlite3* db, const fs::path& file, bool fresh) {
    // Undoes the setting openFile made for the inspection: this file stays, so closing it may
    // again merge the journal into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::string mode;
    // When WAL cannot be had, SQLite reports no error but answers with the mode still in force, so
    // the answer is compared. The mode cannot change to WAL inside a transaction, so this comes
    // before createSchema.
    int rc = query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = columnText(s, 0); });
    if (rc == SQLITE_OK && mode != "wal") {
        // Still durable (each commit syncs), only slower.
        Log::warning("Preferences store " + file.string() + " cannot use a WAL journal; using " + mode);
    }
    // With a WAL, commits are no longer synced one by one: a power cut can lose the latest of them
    // but does not damage the database.
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA synchronous = NORMAL");
    if (rc == SQLITE_OK && fresh) rc = createSchema(db);
    if (rc != SQLITE_OK) {
        openFailed("Preferences store " + file.string() + " could not be set up: " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

// Owns one prepared statement for as long as the store lives; the conversion below lends the
// pointer out without giving it up.
class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Call it once per object, as `stmt_` is overwritten without finalizing what it held.
    bool prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
    }
    operator sqlite3_stmt*() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// Compiled once and shared by all calls, so each use must reset its statement before the next;
// StatementUse sees to that. Both upserts clear the other type's column, so a key that changes
// from string to integer leaves no old text behind.
struct SqlitePreferences::Statements {
    Statement read, hasKey, setInt, setString, remove, keys;

    // Needs the table to exist, so it runs after configure(). It stops at the first failure, which
    // keeps the connection's error message about that statement.
    bool prepare(sqlite3* db) {
        return read.prepare(db, "SELECT type, int_value, text_value FROM prefs WHERE key = ?1") &&
               hasKey.prepare(db, "SELECT 1 FROM prefs WHERE key = ?1") &&
               setInt.prepare(db,
                              "INSERT INTO prefs (key, type, int_value, text_value) VALUES (?1, 0, ?2, NULL)"
                              " ON CONFLICT (key) DO UPDATE SET type = 0, int_value = excluded.int_value,"
                              " text_value = NULL") &&
               setString.prepare(db,
                                 "INSERT INTO prefs (key, type, int_value, text_value) VALUES (?1, 1, NULL, ?2)"
                                 " ON CONFLICT (key) DO UPDATE SET type = 1, int_value = NULL,"
                                 " text_value = excluded.text_value") &&
               remove.prepare(db, "DELETE FROM prefs WHERE key = ?1") &&
               keys.prepare(db, "SELECT key FROM prefs ORDER BY key");
    }
};

std::unique_ptr<SqlitePreferences> SqlitePreferences::open(const fs::path& file, std::string* why) {
    std::string reason;
    // Points openFailed at a local string for the length of this call only, and must be cleared
    // again before the string goes. The pointer is per thread, so stores opened on different
    // threads do not mix up their reasons.
    openFailure = &reason;
    auto store = openOrMoveAside(file);
    openFailure = nullptr;
    if (!store && why) *why = reason.empty() ? "Preferences store " + file.string() + " cannot be opened" : reason;
    return store;
}

// Makes at most two passes. If the first finds a file whose contents cannot be used, it moves that
// file away and the second creates a new one in its place. A failure that has nothing to do with
// the contents ends the search at once and leaves the file alone.
std::unique_ptr<SqlitePreferences> SqlitePreferences::openOrMoveAside(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        // A second error code, so that these checks do not overwrite the one from
        // create_directories that the message below prints.
        std::error_code isDir;
        if (fs::exists(file.parent_path(), isDir) && !fs::is_directory(file.parent_path(), isDir))
            openFailed("Preferences store " + file.string() + ": " + file.parent_path().string() + " is not a folder");
        else
            openFailed("Preferences store " + file.string() + ": cannot create its directory: " + ec.message());
        return nullptr;
    }

    for (bool movedAside = false;;) {
        // Made anew for each pass, so the second starts without a handle and any return closes
        // what the pass opened.
        Connection conn;
        std::string unusable;
        // Checked before opening, because SQLite would follow the link and could create or change
        // the file behind it.
        if (auto link = linkedFile(file)) {
            unusable = link->string() + " is a symbolic link";
        } else if (auto store = openFile(file, conn.db, unusable)) {
            return store;
        } else if (unusable.empty()) {
            return nullptr;  // logged: not a matter of the file's contents
        }
        // Ends the loop: when even a new file is refused, moving it too would go on forever.
        if (movedAside) {
            openFailed("Preferences store " + file.string() + " is not usable even when new: " + unusable);
            return nullptr;
        }
        // Closed before the rename, so that no connection still has the old files open while they
        // move. After finding a link there is no handle to close.
        if (conn.db) sqlite3_close_v2(conn.release());
        auto aside = moveAside(file);
        if (!aside) return nullptr;
        Log::warning("Preferences store " + file.string() + " is not usable (" + unusable + "); moved it to " +
                     aside->string() + " and started a fresh store");
        movedAside = true;
    }
}

// Has three outcomes: a store; null with `unusable` set, when the contents are to blame and the
// file should be moved aside; or null with `unusable` empty, when the reason has been logged
// already. On failure the handle stays in `db` for the caller to close.
std::unique_ptr<SqlitePreferences> SqlitePreferences::openFile(const fs::path& file, sqlite3*& db,
                                                               std::string& unusable) {
    // Not SQLITE_OPEN_NOFOLLOW: it refuses a link anywhere in the path, such as
    // a home folder on another disk. The files themselves are checked before.
    int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a handle even when opening fails, and the handle holds the detailed
    // message. It is null only when there was no memory for it, hence the general text as the
    // other choice.
    if (rc != SQLITE_OK) {
        openFailed("Preferences store " + file.string() + " cannot be opened: " +
                   (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        return nullptr;
    }
    harden(db);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Holding the file for the connection's life spares the lock calls of
    // every statement (most of a read's cost) and keeps the journal index
    // in memory. Set before the first read so it applies from the start.
    if (exec(db, "PRAGMA locking_mode = EXCLUSIVE") != SQLITE_OK) {
        openFailed("Preferences store " + file.string() + " cannot be opened: " + sqlite3_errmsg(db));
        return nullptr;
    }
    // Closing must not checkpoint a database we are about to move aside.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    Inspection found = inspect(db);
    if (found.verdict == Verdict::Failed) {
        // Still the code of the failed read, because inspect() returns straight after it and makes
        // no further call that would replace it.
        if (sqlite3_errcode(db) == SQLITE_BUSY)
            openFailed("Preferences store " + file.string() + " is in use by another instance of the game");
        else
            openFailed("Preferences store " + file.string() + " cannot be read: " + found.reason);
        return nullptr;
    }
    if (found.verdict == Verdict::NotUsable) {
        unusable = found.reason;
        return nullptr;
    }
    if (!configure(db, file, found.verdict == Verdict::Fresh)) return nullptr;
    auto statements = std::make_unique<Statements>();
    if (!statements->prepare(db)) {
        // Blamed on the contents, so the caller moves the file aside and tries a new one.
        unusable = std::string("cannot prepare statements: ") + sqlite3_errmsg(db);
        return nullptr;
    }
    // Nulling `db` while passing it on makes the store the only owner; the caller's Connection
    // then closes nothing.
    return std::unique_ptr<SqlitePreferences>(new SqlitePreferences(file, std::exchange(db, nullptr), std::move(statements)));
}

SqlitePreferences::SqlitePreferences(fs::path file, sqlite3* db, std::unique_ptr<Statements> statements)
    : file_(std::move(file)), db_(db), statements_(std::move(statements)) {}

// The last attempt at unsaved writes comes first, since it needs the statements. Those are then
// finalized before the connection closes, because sqlite3_close_v2 keeps a connection alive while
// statements remain.
SqlitePreferences::~SqlitePreferences() {
    if (!saveUnsaved())
        Log::error("Preferences store " + file_.string() + ": " + std::to_string(unsaved_.size()) +
                   " keys could not be saved before closing (is the disk full?)");
    statements_.reset();
    sqlite3_close_v2(db_);
}

void SqlitePreferences::logError(std::string_view what, std::string_view key, int rc) {
    // A later call may have replaced the connection's error, so its detailed message is used only
    // while its code still matches `rc`; otherwise SQLite's general text for `rc` is.
    Log::error("Preferences store: could not " + std::string(what) + " key " + quoted(key) + " (" +
               (sqlite3_errcode(db_) == rc ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + ")");
}

// Tells three cases apart: no row, a row with a usable value, and a row whose content is wrong,
// which has `found` set, no value and the `problem` in words. A read error is logged and then
// looks like a missing row.
SqlitePreferences::Stored SqlitePreferences::lookup(std::string_view key) {
    Stored out;
    sqlite3_stmt* s = statements_->read;
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) logError("read", key, rc);
        return out;
    }
    out.found = true;
    // A type cell that is not an integer becomes -1, which matches neither known type and so ends
    // in the last branch.
    const int64_t type = sqlite3_column_type(s, 0) == SQLITE_INTEGER ? sqlite3_column_int64(s, 0) : -1;
    if (type == kTypeInt) {
        // Read as 64 bits so that an oversized number is noticed and not wrapped: 2147483648, one
        // above the largest int32_t, is reported as a problem and never returned.
        int64_t v = sqlite3_column_int64(s, 1);
        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) out.problem = describeCell(s, 1) + " as its integer";
        else if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            out.problem = std::to_string(v) + ", beyond 32 bits";
        else out.value = Value(int32_t(v));
    } else if (type == kTypeString) {
        if (sqlite3_column_type(s, 2) != SQLITE_TEXT) out.problem = describeCell(s, 2) + " as its text";
        else out.value = Value(columnText(s, 2));
    } else {
        out.problem = describeCell(s, 0) + " as its type";
    }
    return out;
}

void SqlitePreferences::reportRepair(std::string_view key, const std::string& found, const std::string& used) {
    // The insert fails for a key already in the set, so each key is warned about once per store,
    // however often it is read. The stored row is left as it was.
    if (!repaired_.insert(std::string(key)).second) return;
    Log::warning("Preferences store: key " + quoted(key) + " holds " + found + ": " + used + " is used");
}

int32_t SqlitePreferences::getInt(std::string_view key, int32_t fallback) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) {
        // An entry without a value is a deletion still waiting to be saved. It gives the fallback,
        // as does a waiting string, and the old row in the table is not consulted.
        auto* v = it->second ? std::get_if<int32_t>(&*it->second) : nullptr;
        return v ? *v : fallback;
    }
    Stored stored = lookup(key);
    if (!stored.found) return fallback;
    if (stored.value && std::holds_alternative<int32_t>(*stored.value)) return std::get<int32_t>(*stored.value);
    // Reached when the row exists but gives no integer: either it holds a good string or lookup()
    // has described what is wrong with it.
    reportRepair(key, stored.value ? "a string, not an integer" : stored.problem, std::to_string(fallback));
    return fallback;
}

// Follows the same order as getInt: the unsaved entry decides if there is one, then the table, and
// a value of the wrong type is reported once and replaced by the fallback.
std::string SqlitePreferences::getString(std::string_view key, std::string_view fallback) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) {
        auto* v = it->second ? std::get_if<std::string>(&*it->second) : nullptr;
        return v ? *v : std::string(fallback);
    }
    Stored stored = lookup(key);
    if (!stored.found) return std::string(fallback);
    if (stored.value && std::holds_alternative<std::string>(*stored.value)) return std::get<std::string>(*stored.value);
    reportRepair(key, stored.value ? "an integer, not a string" : stored.problem, "\"" + std::string(fallback) + "\"");
    return std::string(fallback);
}

// Missing, waiting to be deleted and unusable all come back as no value, and an unusable row is
// not reported here.
std::optional<PreferencesStore::Value> SqlitePreferences::read(std::string_view key) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
    return lookup(key).value;
}

// Asks only whether a row exists, so a key with an unusable value counts as present although
// read() gives nothing for it.
bool SqlitePreferences::hasKey(std::string_view key) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second.has_value();
    sqlite3_stmt* s = statements_->hasKey;
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) logError("read", key, rc);
    return false;
}

// Runs one write: no value deletes the key, otherwise the type picks the upsert. On its own the
// step commits by itself; between the BEGIN and COMMIT of commitAll it is part of that
// transaction.
bool SqlitePreferences::commit(std::string_view key, const std::optional<Value>& value, bool quiet) {
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    sqlite3_stmt* s = !value ? statements_->remove : text ? statements_->setString : statements_->setInt;
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK && value) rc = text ? bindText(s, 2, *text) : sqlite3_bind_int64(s, 2, std::get<int32_t>(*value));
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    // Deleting a key that does not exist also ends in DONE and counts as success.
    if (rc == SQLITE_DONE) return true;
    if (!quiet) logError(value ? "write" : "delete", key, rc);
    return false;
}

void SqlitePreferences::put(std::string_view key, std::optional<Value> value) {
    // Writes directly only when nothing is waiting. With 5 waiting for a key, a direct write of 7
    // would be undone when the retry later saved the 5.
    if (unsaved_.empty()) {
        if (commit(key, value, false)) return;
        unsaved_.insert_or_assign(std::string(key), std::move(value));
        Log::warning("Progress could not be saved to " + file_.string() +
                     " (is the disk full?): the game keeps it and saves it again when there is room");
        return;
    }
    // Behind writes not yet saved: this one goes with them, in one transaction.
    unsaved_.insert_or_assign(std::string(key), std::move(value));
    // The result can be ignored: if it fails, the new value simply stays in the map with the
    // others. The player was warned when the first write failed.
    saveUnsaved();
}

// Saves all the writes or none of them. `writes` must not be empty, as the error messages name its
// first key.
bool SqlitePreferences::commitAll(std::span<const Write> writes, bool quiet) {
    if (int rc = exec(db_, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
        if (!quiet) logError("write", writes.front().key, rc);
        return false;
    }
    for (const Write& w : writes) {
        if (!commit(w.key, w.value, quiet)) {
            exec(db_, "ROLLBACK");
            return false;
        }
    }
    if (int rc = exec(db_, "COMMIT"); rc != SQLITE_OK) {
        if (!quiet) logError("write", writes.front().key, rc);
        // A failed COMMIT can leave the transaction open, and the next BEGIN would then be
        // refused.
        exec(db_, "ROLLBACK");
        return false;
    }
    return true;
}

void SqlitePreferences::writeAll(std::span<const Write> writes) {
    if (writes.empty()) return;
    if (writes.size() == 1) {
        put(writes.front().key, writes.front().value);
        return;
    }
    // Noted before the map is filled below, because afterwards it can no longer tell a first
    // failure, which warns the player, from writes that join a queue already announced.
    const bool behind = !unsaved_.empty();
    if (!behind && commitAll(writes, false)) return;
    // In order, so for a key given twice the later write wins, just as it would in the table.
    for (const Write& w : writes) unsaved_.insert_or_assign(w.key, w.value);
    if (behind) {
        // Behind writes not yet saved: these go with them, in one transaction.
        saveUnsaved();
        return;
    }
    Log::warning("Progress could not be saved to " + file_.string() +
                 " (is the disk full?): the game keeps it and saves it again when there is room");
}

bool SqlitePreferences::saveUnsaved() {
    if (unsaved_.empty()) return true;
    std::vector<Write> writes;
    writes.reserve(unsaved_.size());
    // Works on copies, so the map is untouched until the commit has succeeded and a failure loses
    // nothing. The commit is quiet because this runs on every write while the disk is full and
    // would fill the log.
    for (auto& [key, value] : unsaved_) writes.push_back({key, value});
    if (!commitAll(writes, true)) return false;
    Log::info("Progress saved again to " + file_.string() + " (" + std::to_string(unsaved_.size()) + " keys)");
    unsaved_.clear();
    return true;
}

void SqlitePreferences::setInt(std::string_view key, int32_t value) { put(key, Value(value)); }

void SqlitePreferences::setString(std::string_view key, std::string_view value) { put(key, Value(std::string(value))); }

// While the store is failing, the entry without a value hides the row that is still in the table.
void SqlitePreferences::deleteKey(std::string_view key) { put(key, std::nullopt); }

std::vector<std::string> SqlitePreferences::keys() {
    sqlite3_stmt* s = statements_->keys;
    StatementUse use(s);
    // Starts from the table's keys and then applies the unsaved writes: waiting values add their
    // key, waiting deletions take theirs out. The set keeps the result sorted and free of
    // duplicates. After a read error the keys found so far are still used.
    std::set<std::string> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.insert(columnText(s, 0));
    if (rc != SQLITE_DONE) {
        Log::error(std::string("Preferences store: could not list keys (") + sqlite3_errmsg(db_) + ")");
    }
    for (auto& [key, value] : unsaved_) {
        if (value) out.insert(key);
        else out.erase(key);
    }
    return {out.begin(), out.end()};
}

void SqlitePreferences::flush() {
    // Comes first, so that what it manages to commit is part of the checkpoint.
    saveUnsaved();
    // A passive checkpoint copies what it can from the journal into the main file without waiting
    // for others. On a store that could not use a WAL it does nothing and returns OK.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::error("Preferences store " + file_.string() + ": flush failed (" + sqlite3_errmsg(db_) + ")");
    }
}

}  // namespace tp

namespace tp {

namespace {

// A path as an SQLite URI: the characters a URI gives meaning to are escaped.
std::string fileUri(const fs::path& file, const char* query) {
    std::string uri = "file:";
    // Read as unsigned, so the bytes of non-ASCII letters lie above 0x7f and are escaped. "a?b"
    // becomes "a%3Fb"; left as it is, the '?' would end the path and the mode appended below would
    // be misread.
    for (unsigned char c : file.string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            // Room for '%', two hex digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += char(c);
        }
    }
    return uri + "?" + query;
}

}  // namespace

// Copies each usable row through the other store's setters as it is read, and passes over the rest
// without a word. If it returns false, `into` may already hold some of the rows. `why` counts only
// then, as it can also be set when the first mode fails and the second works.
bool SqlitePreferences::readInto(const fs::path& file, PreferencesStore& into, std::string& why) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;  // nothing saved yet
    // Plain read-only first, which sees the journal; in a folder where the
    // journal's index cannot be made, the main file alone.
    for (const char* mode : {"mode=ro", "immutable=1"}) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(fileUri(file, mode).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            harden(db);
            rc = query(db, "SELECT key, type, int_value, text_value FROM prefs", [&](sqlite3_stmt* s) {
                std::string key = columnText(s, 0);
                const int64_t type = sqlite3_column_int64(s, 1);
                if (type == kTypeInt && sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
                    int64_t v = sqlite3_column_int64(s, 2);
                    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                        into.setInt(key, int32_t(v));
                } else if (type == kTypeString && sqlite3_column_type(s, 3) == SQLITE_TEXT) {
                    into.setString(key, columnText(s, 3));
                }
            });
        }
        if (rc == SQLITE_OK) {
            sqlite3_close_v2(db);
            return true;
        }
        why = "Preferences store " + file.string() + " cannot be read: " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // Closed only after the message was built, because the text belongs to the connection. A
        // null handle is accepted.
        sqlite3_close_v2(db);
    }
    return false;
}

}  // namespace tp
