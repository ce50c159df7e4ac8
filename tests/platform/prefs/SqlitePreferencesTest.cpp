/*
 * Runs the SQLite store on real files in a temporary folder and checks what is left after
 * reopening, deleting, batching, a full disk, a killed process, edited cells and unusable files.
 * The usual path is to write through one store, destroy it and open file_ again, because a second
 * open fails while the first store lives. Log is shared by the whole process, and many checks
 * count or search its lines, so when it is cleared matters. Crash and full-disk cases write in a
 * forked child, and the parent then judges the file it left.
 */
#include "platform/prefs/SqlitePreferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "platform/Log.h"
#include "platform/MemoryPreferences.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, so files moved aside in one test are not counted in
// another. Stores local to a test body are destroyed before TearDown removes the folder.
class SqlitePreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tp-prefs-XXXXXX").string();
        // mkdtemp writes the real name over the X characters, so pattern must be writable and
        // holds the folder's path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.db";
        Log::clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Opens whatever file_ names at the time of the call, so a test may point it elsewhere first.
    // A failed open is recorded but the null is still returned; a test that has to stop there adds
    // its own ASSERT_NE.
    std::unique_ptr<SqlitePreferences> openStore() {
        auto store = SqlitePreferences::open(file_);
        EXPECT_NE(store, nullptr);
        return store;
    }

    // Files next to the store that an earlier open moved aside.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (auto& entry : fs::directory_iterator(dir_)) {
            std::string name = entry.path().filename().string();
            // SQLite's side files carry the database's name plus a suffix. Leaving them out makes
            // one moved store count once, even when its journal moved with it.
            bool journal = name.ends_with("-wal") || name.ends_with("-journal") || name.ends_with("-shm");
            if (name.starts_with("prefs.db.corrupt-") && !journal) out.push_back(entry.path());
        }
        return out;
    }

    // Looks at warnings only: the same text logged as an error does not count.
    bool warned(std::string_view text) const {
        for (auto& line : Log::lines())
            if (line.level == LogLevel::Warning && line.text.find(text) != std::string::npos) return true;
        return false;
    }

    fs::path dir_;
    fs::path file_;
};

// Returns the raw bytes. A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool hasErrorNaming(std::string_view key) {
    // Searching with the quotes keeps a key from matching inside a longer one: 'big' is not found
    // in 'bigger'.
    std::string quoted = "'" + std::string(key) + "'";
    for (auto& line : Log::lines())
        if (line.level == LogLevel::Error && line.text.find(quoted) != std::string::npos) return true;
    return false;
}

TEST_F(SqlitePreferencesTest, ValuesSurviveReopening) {
    const std::string megabyte(1 << 20, 'x');
    // The length is given because building from the literal alone would stop at the NUL and keep
    // just "a".
    const std::string withNul("a\0b", 3);
    const std::vector<std::pair<std::string, PreferencesStore::Value>> cases = {
        {"Coins", int32_t(1234)},
        {"min", INT32_MIN},
        {"max", INT32_MAX},
        {"zero", int32_t(0)},
        {"minusOne", int32_t(-1)},
        {"GameStarter", std::string("true")},
        {"empty", std::string()},
        {"unicode", std::string("Geländewagen 越野 🚙")},
        {"nul", withNul},
        {"big", megabyte},
        {"", std::string("empty key")},
        {"Ünïcode key", int32_t(7)},
        {"'; DROP TABLE prefs; --", int32_t(99)},
    };
    {
        // The inner scope destroys this store before the next open; the values below therefore
        // come from the file and not from this object.
        auto store = openStore();
        for (auto& [key, value] : cases) {
            if (auto* i = std::get_if<int32_t>(&value)) store->setInt(key, *i);
            else store->setString(key, std::get<std::string>(value));
        }
    }
    auto store = openStore();
    for (auto& [key, value] : cases) {
        SCOPED_TRACE("key: " + key);
        EXPECT_TRUE(store->hasKey(key));
        EXPECT_EQ(store->read(key), value);
        if (auto* i = std::get_if<int32_t>(&value)) {
            EXPECT_EQ(store->getInt(key, 42), *i);
            // A read as the wrong type gives the fallback and does not convert: the text "true" is
            // no integer, and 1234 is not handed out as "1234".
            EXPECT_EQ(store->getString(key, "fallback"), "fallback");
        } else {
            EXPECT_EQ(store->getString(key, "fallback"), std::get<std::string>(value));
            EXPECT_EQ(store->getInt(key, 42), 42);
        }
    }
    // Would fail if a key were dropped or two were merged, or if the key holding SQL had been run
    // as a statement.
    EXPECT_EQ(store->keys().size(), cases.size());
    // Each read as the other type is the one line of its key; nothing else is logged.
    EXPECT_EQ(Log::lines().size(), cases.size());
    for (auto& line : Log::lines()) EXPECT_NE(line.text.find(", not a"), std::string::npos) << line.text;
}

TEST_F(SqlitePreferencesTest, AbsentKeysReadAsTheFallback) {
    auto store = openStore();
    EXPECT_FALSE(store->hasKey("Coins"));
    EXPECT_EQ(store->getInt("Coins"), 0);
    EXPECT_EQ(store->getInt("Coins", -5), -5);
    EXPECT_EQ(store->getString("GameStarter"), "");
    EXPECT_EQ(store->getString("GameStarter", "no"), "no");
    // read tells an absent key from a stored 0 or empty text, which getInt and getString without a
    // fallback cannot.
    EXPECT_EQ(store->read("Coins"), std::nullopt);
    EXPECT_TRUE(store->keys().empty());
}

TEST_F(SqlitePreferencesTest, WritingTheOtherTypeReplacesTheValue) {
    {
        auto store = openStore();
        store->setString("a", "text");
        store->setInt("a", 5);
        store->setInt("b", 5);
        // The new text is empty on purpose: the value's type has to be stored, as it cannot be
        // told from the content.
        store->setString("b", "");
    }
    auto store = openStore();
    EXPECT_EQ(store->read("a"), PreferencesStore::Value(int32_t(5)));
    EXPECT_EQ(store->getString("a", "fb"), "fb");
    EXPECT_EQ(store->read("b"), PreferencesStore::Value(std::string()));
    EXPECT_EQ(store->getInt("b", 3), 3);
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"a", "b"}));
}

// A default string_view has no data pointer; it must still mean empty text.
TEST_F(SqlitePreferencesTest, EmptyViewsAreEmptyText) {
    {
        auto store = openStore();
        store->setInt(std::string_view{}, 4);
        // SQLite binds a null text pointer as NULL, not as empty text, so passing the view's
        // pointer straight on would store the wrong thing.
        store->setString("b", std::string_view{});
    }
    auto store = openStore();
    EXPECT_EQ(store->getInt(""), 4);
    EXPECT_EQ(store->read("b"), PreferencesStore::Value(std::string()));
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SqlitePreferencesTest, DeletedKeysStayDeleted) {
    {
        auto store = openStore();
        store->setInt("LastReward", 3);
        store->setString("LastRewardTime", "2024-01-01");
        store->setInt("Coins", 10);
        store->deleteKey("LastReward");
        store->deleteKey("LastRewardTime");
        // Deleting a key that was never there is allowed and, as the last check shows, logs
        // nothing.
        store->deleteKey("never-written");
    }
    auto store = openStore();
    EXPECT_FALSE(store->hasKey("LastReward"));
    EXPECT_FALSE(store->hasKey("LastRewardTime"));
    EXPECT_EQ(store->getInt("LastReward", -1), -1);
    EXPECT_EQ(store->keys(), std::vector<std::string>{"Coins"});
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SqlitePreferencesTest, FlushPutsWritesIntoTheMainFile) {
    // This store stays open while the file is copied. Closing the last connection to a database in
    // WAL mode also moves the journal into the main file, which would hide a flush that did
    // nothing.
    auto store = openStore();
    store->setInt("Coins", 77);
    store->flush();
    // The main file alone, without its journal, must already hold the write.
    fs::path copy = dir_ / "copy.db";
    fs::copy_file(file_, copy);
    auto fromCopy = SqlitePreferences::open(copy);
    ASSERT_NE(fromCopy, nullptr);
    EXPECT_EQ(fromCopy->getInt("Coins"), 77);
}

TEST_F(SqlitePreferencesTest, CreatesTheParentDirectory) {
    file_ = dir_ / "a" / "b" / "prefs.db";
    // The store is a temporary that is destroyed at the end of the statement, which leaves the
    // file free for the open on the next line.
    openStore()->setInt("Coins", 1);
    EXPECT_EQ(openStore()->getInt("Coins"), 1);
}

TEST_F(SqlitePreferencesTest, OpenFailsCleanlyWhenNoStoreCanBeMade) {
    // A plain file stands where the parent folder should be, so neither the folder nor the
    // database can be created.
    writeFile(dir_ / "plainfile", "x");
    file_ = dir_ / "plainfile" / "prefs.db";
    EXPECT_EQ(SqlitePreferences::open(file_), nullptr);
    EXPECT_TRUE(Log::contains(file_.string()));
}

// A store in use elsewhere is busy, not damaged: it must never be moved aside.
TEST_F(SqlitePreferencesTest, StoreInUseIsNotOpenedTwiceNorMovedAside) {
    auto first = openStore();
    first->setInt("Coins", 3);
    EXPECT_EQ(SqlitePreferences::open(file_), nullptr);
    EXPECT_TRUE(asideFiles().empty());
    // The refused second open must not have disturbed the first store: it still takes writes, and
    // the last one is there after reopening.
    first->setInt("Coins", 4);
    first.reset();
    EXPECT_EQ(openStore()->getInt("Coins"), 4);
}

// Builds the text for write i from i alone, so the parent can work out what the child wrote
// without being sent it. For i = 200 the length is 7400 % 5000 = 2400 and the letter is 'a' + 18 =
// 's'; for i = 0 the text is empty.
std::string payload(int i) { return std::string(size_t(i * 37 % 5000), char('a' + i % 26)); }

// The child writes and acknowledges each returned write on the pipe; the
// parent kills it at a random point and checks every acknowledged write.
TEST_F(SqlitePreferencesTest, KilledProcessLosesNoReturnedWrite) {
    const unsigned seed = std::random_device{}();
    // The seed is shown with a failure, so the same kill counts can be drawn again; the exact
    // moment of the kill still varies.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 5; ++round) {
        file_ = dir_ / ("round" + std::to_string(round) + ".db");
        const int killAfter = std::uniform_int_distribution<int>(1, 300)(rng);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto store = SqlitePreferences::open(file_);
            // The child leaves through _exit, so it does not run the test program's exit handlers
            // or flush output buffers copied from the parent. The codes tell which step ended it.
            if (!store) _exit(3);
            for (int i = 0; i < 100000; ++i) {
                store->setInt("counter", i);
                store->setString("s" + std::to_string(i), payload(i));
                // Sent only after both writes have returned, so a number on the pipe means that
                // the counter and the text of that round must survive.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
            }
            _exit(0);
        }
        // The parent has to give up its write end, or the reads below would wait forever for an
        // end of file once the child is dead.
        close(fds[1]);
        int last = -1, acked = 0, got;
        while (acked < killAfter && read(fds[0], &got, sizeof got) == sizeof got) last = got, ++acked;
        kill(pid, SIGKILL);
        // The child may have run on past killAfter before the signal reached it. Its later
        // acknowledgements are still in the pipe after its death, and the second loop reads them
        // so that last is the newest one sent.
        int status = 0;
        waitpid(pid, &status, 0);
        while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;
        ASSERT_GE(last, 0);

        auto store = openStore();
        ASSERT_NE(store, nullptr);
        // The child can die between a finished setInt and its acknowledgement. With 41 as the last
        // number read, the counter may be 41 or already 42.
        int counter = store->getInt("counter", -1);
        EXPECT_TRUE(counter == last || counter == last + 1) << "counter " << counter << ", last ack " << last;
        for (int i = 0; i <= last; ++i) {
            ASSERT_EQ(store->getString("s" + std::to_string(i), "missing"), payload(i)) << "write " << i;
        }
        EXPECT_FALSE(Log::contains("not usable"));
    }
}

// A full disk: the write is logged with its key, kept in memory (reads give
// it back, later writes join it) and saved once there is room again.
TEST_F(SqlitePreferencesTest, AWriteThatDoesNotFitIsKeptAndSavedWhenThereIsRoom) {
    const std::string big(1 << 20, 'y');
    // The file size limit and the signal setting apply to a whole process, so they are changed in
    // a child and cannot spoil later tests.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = SqlitePreferences::open(file_);
        if (!store) _exit(100);
        // Stored while there is still room, so a read that fell back to the file after the failed
        // write would show "before".
        store->setString("big", "before");
        // Files may not grow past 256 KB: the 1 MB write below fails like a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit returns an error; by default the signal
        // would end the child.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the child
        // raise the soft one again later without special rights.
        rlimit limit{256 * 1024, old.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(101);
        Log::clear();
        store->setString("big", big);
        store->setInt("Coins", 5);
        // A failed EXPECT in the child would not reach the parent's results, so the findings
        // travel as bits in the exit status. All five together make 31, well below the setup codes
        // from 100 up.
        int failures = 0;
        if (!hasErrorNaming("big")) failures |= 1;
        if (store->getString("big") != big || store->getInt("Coins") != 5 || !store->hasKey("Coins")) failures |= 2;
        // Both keys are listed though one of them did not fit, and "Coins" comes first because
        // capitals sort before small letters.
        if (store->keys() != std::vector<std::string>{"Coins", "big"}) failures |= 2;
        // With the limit still in place, saving must report failure and the writes must still
        // count as unsaved.
        if (!store->hasUnsavedWrites() || store->saveUnsaved()) failures |= 4;
        int notices = 0;
        for (auto& line : Log::lines()) notices += line.text.find("Progress could not be saved") != std::string::npos;
        // Two writes and one attempt to save have been made by now, yet the player gets a single
        // notice.
        if (notices != 1) failures |= 8;
        if (setrlimit(RLIMIT_FSIZE, &old) != 0) _exit(102);
        if (!store->saveUnsaved() || store->hasUnsavedWrites()) failures |= 16;
        if (!Log::contains("Progress saved again")) failures |= 16;
        _exit(failures);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "child crashed, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit 1: no error naming the key, 2: the unsaved value is not read back, "
                                         "4: saved while there was no room, 8: not one notice, 16: not saved with room";
    // The child left through _exit without destroying its store, so what is found here was saved
    // by saveUnsaved and not by closing.
    auto store = openStore();
    EXPECT_EQ(store->getString("big"), big);
    EXPECT_EQ(store->getInt("Coins"), 5);
    EXPECT_FALSE(Log::contains("not usable"));
}

// The writes of one event go in as one: a later write of a key wins, a
// missing value deletes, in the SQLite store and the in-memory one alike.
TEST_F(SqlitePreferencesTest, ABatchSetsReplacesAndDeletesLikeSingleWrites) {
    auto sqlite = openStore();
    MemoryPreferences memory;
    // The same steps run through the shared interface on both stores, so a difference in behaviour
    // fails for the one that departs.
    for (PreferencesStore* store : {static_cast<PreferencesStore*>(sqlite.get()), static_cast<PreferencesStore*>(&memory)}) {
        store->setInt("gone", 3);
        store->setString("a", "text");
        // "a" appears twice and has to end as 2, the later value; it also starts out as text and
        // changes type. "gone" carries no value and is deleted.
        std::vector<PreferencesStore::Write> batch{{"a", 1}, {"b", std::string("x")}, {"gone", std::nullopt}, {"a", 2}};
        store->writeAll(batch);
        EXPECT_EQ(store->read("a"), PreferencesStore::Value(2));
        EXPECT_EQ(store->getString("b"), "x");
        EXPECT_FALSE(store->hasKey("gone"));
        // An empty batch is allowed and leaves the keys as they are.
        store->writeAll({});
        EXPECT_EQ(store->keys(), (std::vector<std::string>{"a", "b"}));
    }
}

// A batch is one transaction: a process killed at any moment leaves all of
// its writes or none, never a balance without the unlock that went with it.
TEST_F(SqlitePreferencesTest, AKilledProcessLeavesABatchWholeOrNotAtAll) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 3; ++round) {
        file_ = dir_ / ("batch" + std::to_string(round) + ".db");
        const int killAfter = std::uniform_int_distribution<int>(1, 300)(rng);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto store = SqlitePreferences::open(file_);
            if (!store) _exit(3);
            for (int i = 0; i < 100000; ++i) {
                // The same number goes in first and last with a text of varying size between them,
                // so a batch cut short would show as "a" and "b" differing.
                std::vector<PreferencesStore::Write> batch{{"a", i}, {"pad", payload(i)}, {"b", i}};
                store->writeAll(batch);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
            }
            _exit(0);
        }
        close(fds[1]);
        int last = -1, acked = 0, got;
        while (acked < killAfter && read(fds[0], &got, sizeof got) == sizeof got) last = got, ++acked;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own, status " << status;
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        // Here -1 stands for no batch at all, in which case "pad" has to be missing too. Otherwise
        // "a" says which batch was stored, and the other two values must belong to it.
        int a = store->getInt("a", -1);
        EXPECT_EQ(store->getInt("b", -1), a);
        EXPECT_EQ(store->getString("pad", "missing"), a < 0 ? "missing" : payload(a));
        // A batch may be stored just before the kill without being acknowledged, hence the one
        // extra step allowed.
        EXPECT_TRUE(a == last || a == last + 1) << "a " << a << ", last ack " << last;
    }
}

// A batch that does not fit (a full disk) reaches storage not at all, is read
// back whole from memory, and would be saved whole later.
TEST_F(SqlitePreferencesTest, ABatchThatDoesNotFitLeavesTheStoreAsItWas) {
    const std::string big(1 << 20, 'y');
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = SqlitePreferences::open(file_);
        if (!store) _exit(100);
        // The value that must still be in the file after the batch fails.
        store->setInt("Coins", 1);
        // Without this the first write past the limit would kill the child instead of failing.
        signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit{256 * 1024, old.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(101);
        // Coins would fit by itself; the 1 MB text is what breaks the 256 KB limit, and it has to
        // take the Coins write down with it.
        std::vector<PreferencesStore::Write> batch{{"Coins", 5}, {"big", big}};
        store->writeAll(batch);
        int failures = 0;
        if (store->getInt("Coins") != 5 || store->getString("big") != big) failures |= 1;
        if (!store->hasUnsavedWrites()) failures |= 2;
        // Gone without saving: what storage holds is what the batch left.
        _exit(failures);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "child crashed, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit 1: the batch is not read back, 2: it is not kept as unsaved";
    auto store = openStore();
    // The child read 5 back from memory, but the file must still hold the 1 from before the batch.
    EXPECT_EQ(store->getInt("Coins"), 1);
    EXPECT_FALSE(store->hasKey("big"));
}

// Cells an edited store may hold where the game keeps "Coins" (an int): each
// reads as the fallback with one warning saying what it found.
TEST_F(SqlitePreferencesTest, EachBadStoredValueIsReportedOnceAndReadsAsTheFallback) {
    // An ordinary SQLite column takes values of other types when it cannot convert them, so edits
    // like these go through. 1099511627776 is 2 to the power of 40: it fits SQLite's 64-bit
    // integers but not an int32_t.
    const struct {
        const char* sql;
        const char* found;
    } cases[] = {
        {"UPDATE prefs SET int_value = 'lots'", "holds the text 'lots' as its integer: 0 is used"},
        {"UPDATE prefs SET int_value = 1e300", "holds the real number 1e+300 as its integer: 0 is used"},
        {"UPDATE prefs SET int_value = NULL", "holds NULL as its integer: 0 is used"},
        {"UPDATE prefs SET int_value = x'0102'", "holds a blob of 2 bytes as its integer: 0 is used"},
        {"UPDATE prefs SET int_value = 1099511627776", "holds 1099511627776, beyond 32 bits: 0 is used"},
        {"UPDATE prefs SET type = 7", "holds the integer 7 as its type: 0 is used"},
        {"UPDATE prefs SET type = 1, int_value = NULL, text_value = 'x'", "holds a string, not an integer: 0 is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The store closes at the end of this statement, which frees the file for the plain SQLite
        // connection that edits it.
        openStore()->setInt("Coins", 5);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        Log::clear();
        auto store = openStore();
        EXPECT_EQ(store->getInt("Coins"), 0);
        // The second read is there for the count below: it gives the fallback again but must not
        // add a second report.
        EXPECT_EQ(store->getInt("Coins"), 0);
        int reports = 0;
        for (auto& line : Log::lines()) reports += line.text.find("key 'Coins'") != std::string::npos;
        EXPECT_EQ(reports, 1);
        EXPECT_TRUE(warned(std::string("key 'Coins' ") + c.found));
    }
}

// Runs the given SQL on a file through plain SQLite, creating the file if there is none. Cases
// that start from a real store use it to add something to that store.
void makeForeignDatabase(const fs::path& file, const char* schema, bool leaveJournal) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // SQLite normally folds the WAL journal into the main file and deletes it when the last
    // connection closes. This setting keeps it on disk, so the rows may exist in the journal
    // alone.
    if (leaveJournal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
}

// Returns -1 when the file, the table or the query fails, which no real count can equal. Opening
// read-only keeps a wrong path from creating a new database.
int countRows(const fs::path& file, const char* table) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db, (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        rows = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// One way to spoil a store. make gets a path in an empty folder and has to close the file again
// before it returns, as the test reads the bytes right after.
struct UnusableFile {
    const char* name;
    void (*make)(const fs::path& file);
};

const UnusableFile kUnusableFiles[] = {
    {"random bytes",
     [](const fs::path& file) {
         // The fixed seed gives the same bytes on every run, so a failure here can be repeated.
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (auto& b : bytes) b = char(rng());
         writeFile(file, bytes);
     }},
    {"truncated store",
     [](const fs::path& file) {
         {
             auto store = SqlitePreferences::open(file);
             // Enough rows and one long text make the file span many pages, so cutting it in half
             // loses real content.
             for (int i = 0; i < 300; ++i) store->setInt("key" + std::to_string(i), i);
             store->setString("long", std::string(200000, 'z'));
         }
         fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"store with a damaged page",
     [](const fs::path& file) {
         {
             auto store = SqlitePreferences::open(file);
             for (int i = 0; i < 300; ++i) store->setInt("key" + std::to_string(i), i);
         }
         // Page 1 (header and schema) stays intact; only a table page is hit.
         std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
         // Opening for both reading and writing keeps the rest of the file; writing alone would
         // have emptied it. With pages of 4096 bytes this offset is the start of page 2.
         f.seekp(4096);
         f << std::string(4096, '\x5a');
     }},
    {"foreign database with its journal",
     [](const fs::path& file) {
         makeForeignDatabase(file,
                             "CREATE TABLE players (name TEXT, score INTEGER);"
                             "INSERT INTO players VALUES ('ann', 3), ('bo', 4);",
                             true);
     }},
    // Our application id on another layout: no key, prefs a view, planted
    // code the game's writes would run.
    {"our id without a primary key",
     [](const fs::path& file) {
         makeForeignDatabase(file,
                             "CREATE TABLE prefs (key TEXT NOT NULL, type INTEGER NOT NULL, int_value INTEGER,"
                             " text_value TEXT); PRAGMA application_id = 1414558310;",
                             false);
     }},
    {"our id with prefs a view",
     [](const fs::path& file) {
         // The view offers the same columns under the same name, so a check that only selected
         // from prefs would not notice it.
         makeForeignDatabase(file,
                             "CREATE TABLE t (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, int_value INTEGER,"
                             " text_value TEXT); CREATE VIEW prefs AS SELECT * FROM t; PRAGMA application_id = 1414558310;",
                             false);
     }},
    {"our store with a planted trigger",
     [](const fs::path& file) {
         { SqlitePreferences::open(file)->setInt("Coins", 5); }
         // Starts from a store made by the real code, so nothing but the added table and trigger
         // sets it apart.
         makeForeignDatabase(file,
                             "CREATE TABLE spy (k TEXT); CREATE TRIGGER tell AFTER UPDATE ON prefs"
                             " BEGIN INSERT INTO spy VALUES (new.key); END;",
                             false);
     }},
    {"our store with a planted index",
     [](const fs::path& file) {
         { SqlitePreferences::open(file)->setInt("Coins", 5); }
         makeForeignDatabase(file, "CREATE INDEX by_value ON prefs (abs(int_value));", false);
     }},
    {"a link to a store elsewhere",
     [](const fs::path& file) {
         // The linked store is valid in itself. Its 99 must not turn up in the fresh store, which
         // the test expects to be empty.
         fs::path elsewhere = file.parent_path() / "elsewhere.db";
         { SqlitePreferences::open(elsewhere)->setInt("Coins", 99); }
         fs::create_symlink(elsewhere, file);
     }},
    {"foreign database shaped like ours",
     [](const fs::path& file) {
         // Table and row look right, but no application id is set. A matching layout alone must
         // not be enough for the file to be taken over.
         makeForeignDatabase(file,
                             "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                             " int_value INTEGER, text_value TEXT);"
                             "INSERT INTO prefs VALUES ('Coins', 0, 5, NULL);",
                             false);
     }},
};

TEST_F(SqlitePreferencesTest, UnusableFileIsMovedAsideUnchangedAndAFreshStoreStarts) {
    for (const auto& c : kUnusableFiles) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::clear();
        c.make(file_);
        // Taken before the open, since opening is what moves the file. The journal is recorded as
        // well, for the case that leaves one.
        const std::string original = readFile(file_);
        const bool hadJournal = fs::exists(file_.string() + "-wal");
        const std::string originalJournal = hadJournal ? readFile(file_.string() + "-wal") : "";

        {
            auto store = openStore();
            ASSERT_NE(store, nullptr);
            EXPECT_TRUE(store->keys().empty());
            // Differs from the 5 and 99 used in the spoiled files, so the final check cannot pass
            // on an old value.
            store->setInt("Coins", 12);
        }

        auto aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        // The trailing space matters: the moved file's name starts with the same path, but goes on
        // with ".corrupt-", so it cannot satisfy this check.
        EXPECT_TRUE(warned(file_.string() + " ")) << "the warning names the store";
        EXPECT_TRUE(warned(aside[0].string())) << "the warning names where it went";
        EXPECT_EQ(readFile(aside[0]), original);
        if (hadJournal) {
            // SQLite finds a journal by the database's name plus "-wal", so both must move under
            // matching names for the rows to stay readable. The bytes are compared before
            // countRows lets SQLite open the pair.
            EXPECT_EQ(readFile(aside[0].string() + "-wal"), originalJournal);
            EXPECT_EQ(countRows(aside[0], "players"), 2);
        }

        auto store = openStore();
        EXPECT_EQ(store->keys(), std::vector<std::string>{"Coins"});
        EXPECT_EQ(store->getInt("Coins"), 12);
        EXPECT_EQ(asideFiles().size(), 1u) << "the fresh store is not moved aside again";
    }
}

TEST_F(SqlitePreferencesTest, EachMoveAsideGetsItsOwnName) {
    // Both rounds use the same store name and follow each other at once, so a name for the moved
    // file that repeated would lose the first one.
    writeFile(file_, "not a database, first");
    openStore();
    writeFile(file_, "not a database, second");
    openStore();
    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 2u);
    // A set is used because a directory listing comes in no fixed order.
    std::set<std::string> contents{readFile(aside[0]), readFile(aside[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"not a database, first", "not a database, second"}));
}

}  // namespace
}  // namespace tp
