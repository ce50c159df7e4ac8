/*
 * Wraps an in-memory store in the tracing one, sends it two sets, a delete and a batch, and then
 * compares the trace file with the expected text. The wrapped store is also read directly, which
 * shows that the writes went through to it.
 */
#include "app/TracedPreferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/MemoryPreferences.h"
#include "platform/TempDir.h"

// The crash test trusts the trace to say what the store held at a start and
// which writes returned; a write's "done" line must follow the write itself.
TEST(TracedPreferences, RecordsTheStoreAtOpenAndEachWriteAroundTheCall) {
    tp::TempDir temp("tp-trace");
    const std::filesystem::path& dir = temp.path();
    auto inner = std::make_unique<tp::MemoryPreferences>();
    inner->setInt("Coins", 40);
    inner->setString("Game Starter", "");
    // Taken before the move below gives the store away, and usable only while the wrapper lives,
    // so its reads stay inside the block.
    auto* raw = inner.get();
    {
        tp::app::TracedPreferences store(std::move(inner), dir / "trace");
        store.setInt("Coins", 45);
        store.setString("LastRewardTime", "a b\\c\n");
        store.deleteKey("Coins");
        EXPECT_EQ(raw->read("Coins"), std::nullopt);
        std::vector<tp::PreferencesStore::Write> batch{{"Coins", 9}, {"1", std::nullopt}, {"Car", std::string("x y")}};
        store.writeAll(batch);
        EXPECT_EQ(raw->getInt("Coins"), 9);
        EXPECT_EQ(store.getString("LastRewardTime"), "a b\\c\n");
    }
    std::ifstream in(dir / "trace");
    std::stringstream text;
    text << in.rdbuf();
    std::string t = text.str();
    // The first line is cut off because only its "open " prefix is checked, below. Spaces,
    // backslashes and newlines in values are escaped, which keeps each entry on one line.
    EXPECT_EQ(t.substr(t.find('\n') + 1),
              "have Coins i 40\n"
              "have Game\\sStarter s \\e\n"
              "opened 2\n"
              "begin 1 set Coins i 45\ndone 1\n"
              "begin 2 set LastRewardTime s a\\sb\\\\c\\n\ndone 2\n"
              "begin 3 delete Coins\ndone 3\n"
              "begin 4 batch 3\npart 4 set Coins i 9\npart 4 delete 1\npart 4 set Car s x\\sy\ndone 4\n");
    EXPECT_EQ(t.rfind("open ", 0), 0u);
}
