#include "platform/prefs/SqlitePreferences.h"

#include <sqlite3.h>

#include <chrono>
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
constexpr int kBusyTimeoutMs = 1000;
constexpr int kTypeInt = 0;
constexpr int kTypeString = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT)";
// "name:type" of each column of prefs, in order, as table_info reports them.
constexpr std::string_view kExpectedColumns = "key:TEXT,type:INTEGER,int_value:INTEGER,text_value:TEXT";

std::string quoted(std::string_view key) { return "'" + std::string(key) + "'"; }

// A null pointer would bind SQL NULL, so empty text binds as "".
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    int n = sqlite3_column_bytes(stmt, column);
    return p ? std::string(p, size_t(n)) : std::string();
}

// Resets a statement when the call that used it ends, so no statement stays
// open (holding a read snapshot) or keeps pointers to the caller's strings.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() {
        if (db) sqlite3_close_v2(db);
    }
    sqlite3* release() { return std::exchange(db, nullptr); }
};

enum class Verdict { Fresh, Ours, NotUsable, Failed };

struct Inspection {
    Verdict verdict;
    std::string reason;
};

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a query and hands each row to `row`; returns the final result code.
template <class RowFn>
int query(sqlite3* db, const char* sql, RowFn&& row) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) row(stmt);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Inspection failure(sqlite3* db, int rc) {
    std::string reason = sqlite3_errmsg(db);
    return {isDamage(rc) ? Verdict::NotUsable : Verdict::Failed, reason};
}

// Reads only: a file that turns out not to be ours must leave here unchanged.
Inspection inspect(sqlite3* db) {
    int objects = 0;
    int rc = query(db, "SELECT count(*) FROM sqlite_master", [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) return failure(db, rc);

    int applicationId = 0;
    rc = query(db, "PRAGMA application_id", [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) return failure(db, rc);
    if (objects == 0 && applicationId == 0) return {Verdict::Fresh, {}};
    if (applicationId != kApplicationId) return {Verdict::NotUsable, "another program's database"};

    std::string columns;
    rc = query(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
        if (!columns.empty()) columns += ',';
        columns += columnText(s, 1) + ":" + columnText(s, 2);
    });
    if (rc != SQLITE_OK) return failure(db, rc);
    if (columns != kExpectedColumns) return {Verdict::NotUsable, "unexpected table layout"};

    std::string check;
    rc = query(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (check.empty()) check = columnText(s, 0);
    });
    if (rc != SQLITE_OK) return failure(db, rc);
    if (check != "ok") return {Verdict::NotUsable, "integrity check: " + check};
    return {Verdict::Ours, {}};
}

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
    out += suffix;
    return out;
}

// The journal files travel with the database so the copy stays readable and
// a stale journal can never be replayed into the fresh store.
constexpr std::string_view kCompanions[] = {"-wal", "-journal"};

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

std::optional<fs::path> moveAside(const fs::path& file) {
    fs::path aside = asideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        Log::error("Preferences store " + file.string() + " is not usable and could not be moved to " +
                   aside.string() + ": " + ec.message());
        return std::nullopt;
    }
    for (auto companion : kCompanions) {
        fs::path from = withSuffix(file, companion);
        if (fs::exists(from, ec)) fs::rename(from, withSuffix(aside, companion), ec);
    }
    fs::remove(withSuffix(file, "-shm"), ec);  // an index of the journal, rebuilt on open
    return aside;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

int createSchema(sqlite3* db) {
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    rc = exec(db, kCreateTable);
    if (rc == SQLITE_OK) rc = exec(db, ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    if (rc == SQLITE_OK) return exec(db, "COMMIT");
    exec(db, "ROLLBACK");
    return rc;
}

bool configure(sqlite3* db, const fs::path& file, bool fresh) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::string mode;
    int rc = query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = columnText(s, 0); });
    if (rc == SQLITE_OK && mode != "wal") {
        // Still durable (each commit syncs), only slower.
        Log::warning("Preferences store " + file.string() + " cannot use a WAL journal; using " + mode);
    }
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA synchronous = NORMAL");
    if (rc == SQLITE_OK && fresh) rc = createSchema(db);
    if (rc != SQLITE_OK) {
        Log::error("Preferences store " + file.string() + " could not be set up: " + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

class Statement {
public:
    Statement() = default;
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) == SQLITE_OK;
    }
    operator sqlite3_stmt*() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

struct SqlitePreferences::Statements {
    Statement getInt, getString, read, hasKey, setInt, setString, remove, keys;

    bool prepare(sqlite3* db) {
        return getInt.prepare(db, "SELECT type, int_value FROM prefs WHERE key = ?1") &&
               getString.prepare(db, "SELECT type, text_value FROM prefs WHERE key = ?1") &&
               read.prepare(db, "SELECT type, int_value, text_value FROM prefs WHERE key = ?1") &&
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

std::unique_ptr<SqlitePreferences> SqlitePreferences::open(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::error("Preferences store " + file.string() + ": cannot create its directory: " + ec.message());
        return nullptr;
    }

    for (bool movedAside = false;;) {
        Connection conn;
        int rc = sqlite3_open_v2(file.string().c_str(), &conn.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            Log::error("Preferences store " + file.string() + " cannot be opened: " +
                       (conn.db ? sqlite3_errmsg(conn.db) : sqlite3_errstr(rc)));
            return nullptr;
        }
        sqlite3_busy_timeout(conn.db, kBusyTimeoutMs);
        // Holding the file for the connection's life spares the lock calls of
        // every statement (most of a read's cost) and keeps the journal index
        // in memory. Set before the first read so it applies from the start.
        if (exec(conn.db, "PRAGMA locking_mode = EXCLUSIVE") != SQLITE_OK) {
            Log::error("Preferences store " + file.string() + " cannot be opened: " + sqlite3_errmsg(conn.db));
            return nullptr;
        }
        // Closing must not checkpoint a database we are about to move aside.
        sqlite3_db_config(conn.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        Inspection found = inspect(conn.db);
        if (found.verdict == Verdict::Failed) {
            Log::error("Preferences store " + file.string() + " cannot be read: " + found.reason);
            return nullptr;
        }
        if (found.verdict == Verdict::NotUsable) {
            if (movedAside) {
                Log::error("Preferences store " + file.string() + " is not usable even when new: " + found.reason);
                return nullptr;
            }
            sqlite3_close_v2(conn.release());
            auto aside = moveAside(file);
            if (!aside) return nullptr;
            Log::warning("Preferences store " + file.string() + " is not usable (" + found.reason + "); moved it to " +
                         aside->string() + " and started a fresh store");
            movedAside = true;
            continue;
        }

        if (!configure(conn.db, file, found.verdict == Verdict::Fresh)) return nullptr;
        auto statements = std::make_unique<Statements>();
        if (!statements->prepare(conn.db)) {
            Log::error("Preferences store " + file.string() + ": cannot prepare statements: " + sqlite3_errmsg(conn.db));
            return nullptr;
        }
        return std::unique_ptr<SqlitePreferences>(new SqlitePreferences(file, conn.release(), std::move(statements)));
    }
}

SqlitePreferences::SqlitePreferences(fs::path file, sqlite3* db, std::unique_ptr<Statements> statements)
    : file_(std::move(file)), db_(db), statements_(std::move(statements)) {}

SqlitePreferences::~SqlitePreferences() {
    statements_.reset();
    sqlite3_close_v2(db_);
}

void SqlitePreferences::logError(std::string_view what, std::string_view key, int rc) {
    Log::error("Preferences store: could not " + std::string(what) + " key " + quoted(key) + " (" +
               (sqlite3_errcode(db_) == rc ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + ")");
}

int32_t SqlitePreferences::getInt(std::string_view key, int32_t fallback) {
    sqlite3_stmt* s = statements_->getInt;
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(s, 0) != kTypeInt) return fallback;
        int64_t v = sqlite3_column_int64(s, 1);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return fallback;
        return int32_t(v);
    }
    if (rc != SQLITE_DONE) logError("read", key, rc);
    return fallback;
}

std::string SqlitePreferences::getString(std::string_view key, std::string_view fallback) {
    sqlite3_stmt* s = statements_->getString;
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(s, 0) == kTypeString) return columnText(s, 1);
        return std::string(fallback);
    }
    if (rc != SQLITE_DONE) logError("read", key, rc);
    return std::string(fallback);
}

std::optional<PreferencesStore::Value> SqlitePreferences::read(std::string_view key) {
    sqlite3_stmt* s = statements_->read;
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        int type = sqlite3_column_int(s, 0);
        if (type == kTypeString) return Value(columnText(s, 2));
        if (type != kTypeInt) return std::nullopt;
        int64_t v = sqlite3_column_int64(s, 1);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
        return Value(int32_t(v));
    }
    if (rc != SQLITE_DONE) logError("read", key, rc);
    return std::nullopt;
}

bool SqlitePreferences::hasKey(std::string_view key) {
    sqlite3_stmt* s = statements_->hasKey;
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) logError("read", key, rc);
    return false;
}

bool SqlitePreferences::runWrite(sqlite3_stmt* s, std::string_view what, std::string_view key) {
    int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    logError(what, key, rc);
    return false;
}

void SqlitePreferences::setInt(std::string_view key, int32_t value) {
    sqlite3_stmt* s = statements_->setInt;
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(s, 2, value);
    if (rc != SQLITE_OK) return logError("write", key, rc);
    runWrite(s, "write", key);
}

void SqlitePreferences::setString(std::string_view key, std::string_view value) {
    sqlite3_stmt* s = statements_->setString;
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc == SQLITE_OK) rc = bindText(s, 2, value);
    if (rc != SQLITE_OK) return logError("write", key, rc);
    runWrite(s, "write", key);
}

void SqlitePreferences::deleteKey(std::string_view key) {
    sqlite3_stmt* s = statements_->remove;
    StatementUse use(s);
    int rc = bindText(s, 1, key);
    if (rc != SQLITE_OK) return logError("delete", key, rc);
    runWrite(s, "delete", key);
}

std::vector<std::string> SqlitePreferences::keys() {
    sqlite3_stmt* s = statements_->keys;
    StatementUse use(s);
    std::vector<std::string> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out.push_back(columnText(s, 0));
    if (rc != SQLITE_DONE) {
        Log::error(std::string("Preferences store: could not list keys (") + sqlite3_errmsg(db_) + ")");
    }
    return out;
}

void SqlitePreferences::flush() {
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::error("Preferences store " + file_.string() + ": flush failed (" + sqlite3_errmsg(db_) + ")");
    }
}

}  // namespace tp
